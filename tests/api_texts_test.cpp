// ZEBFieldReadTexts: the texts of a string field of many records in one call,
// byte for byte what ZEBFieldGetValueAsString gives record by record, the
// buffer's size always kept, and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_helpers.h"

using namespace zebtest;

namespace {

constexpr int32_t Records = 6;

// String fields of every width in a 24-byte record: empty, one bit (no room
// for a character), one byte, bytes and a bit, eight bytes, one reaching past
// the record's end and one starting beyond it, and a number field. Their
// bytes are drawn from a few characters and zeros, so that some texts end
// early and some fill their field with no zero.
DatabaseSpec TextSample() {
    DatabaseSpec spec;
    spec.Crc = false;
    TableSpec t;
    t.Name = "TXT";
    t.RecordSize = 24;
    t.Fields = {{0, "E0", 0, 0},      {0, "B1", 8, 1},      {0, "C8", 16, 8}, {0, "C9", 24, 9},  {0, "C64", 40, 64},
                {0, "LONG", 104, 96}, {0, "PAST", 200, 32}, {3, "NUM", 0, 8}, {0, "ALL", 0, 184}};
    uint32_t x = 777;
    for (int32_t r = 0; r < Records; ++r) {
        Bytes record(24);
        for (auto &b : record) {
            x = x * 1664525 + 1013904223;
            b = (x >> 28) < 3 ? 0 : static_cast<uint8_t>('A' + (x >> 24) % 26 + ((x >> 20) % 4 == 0 ? 128 : 0));
        }
        MarkDeleted(record, r == 3);
        t.Records.push_back(record);
    }
    spec.Tables = {t};
    return spec;
}

// The per-record call's texts of records First to First + Count - 1, each
// with its zero byte, one after another.
std::string SingleTexts(int32_t Db, const char *Field, int32_t First, int32_t Count) {
    std::string all;
    for (int32_t r = First; r < First + Count; ++r) {
        std::string text(size_t{ZEB_MAX_VALUE_TEXT} + 1, '#');
        char *buffer = text.data();
        EXPECT_TRUE(ZEBFieldGetValueAsString(Db, "TXT", Field, r, &buffer)) << Field << " record " << r;
        all.append(text.c_str(), text.find('\0') + 1);
    }
    return all;
}

const char *const StringFields[] = {"E0", "B1", "C8", "C9", "C64", "LONG", "PAST", "ALL"};

}  // namespace

// Every range of every string field, in an image whole or cut inside its last
// records: the texts the per-record call gives, and no byte beyond them.
TEST(TextsCall, EveryRangeReadsWhatTheTextCallGives) {
    const DatabaseSpec spec = TextSample();
    for (const size_t cut : {size_t{0}, size_t{1}, size_t{5}, size_t{13}, size_t{24}, size_t{24 + 7}}) {
        SCOPED_TRACE("image cut by " + std::to_string(cut) + " bytes");
        Bytes image = BuildImage(spec);
        image.resize(image.size() - cut);
        TempDir dir;
        OpenFile db(dir.Write("texts.db", image));
        ASSERT_GE(db, 0);
        for (const char *field : StringFields)
            for (int32_t first = 0; first <= Records; ++first)
                for (int32_t count = 0; first + count <= Records; ++count) {
                    const std::string want = SingleTexts(db, field, first, count);
                    std::string buffer(want.size() + 4, '#');
                    ASSERT_EQ(ZEBFieldReadTexts(db, "TXT", field, first, count, buffer.data(),
                                                static_cast<int32_t>(buffer.size())),
                              count)
                        << field << " from " << first << ", " << count << " records";
                    EXPECT_EQ(buffer, want + "####") << field << " from " << first << ", " << count << " records";
                }
    }
}

// A buffer too small for all the texts takes those that fit whole, in order,
// and nothing beyond them; one too small for the first text is a failure
// that writes nothing.
TEST(TextsCall, ABufferTooSmallTakesTheTextsThatFitWhole) {
    TempDir dir;
    OpenFile db(dir.Write("texts.db", BuildImage(TextSample())));
    for (const char *field : {"C64", "LONG", "ALL"}) {
        std::vector<size_t> ends;  // the end of each record's text and zero byte
        std::string all;
        for (int32_t r = 0; r < Records; ++r) ends.push_back((all += SingleTexts(db, field, r, 1)).size());
        for (size_t size = 0; size <= all.size(); ++size) {
            int32_t fit = 0;
            while (fit < Records && ends[static_cast<size_t>(fit)] <= size) ++fit;
            std::string buffer(all.size() + 1, '#');
            const int32_t result =
                ZEBFieldReadTexts(db, "TXT", field, 0, Records, buffer.data(), static_cast<int32_t>(size));
            const size_t written = fit ? ends[static_cast<size_t>(fit) - 1] : 0;
            EXPECT_EQ(result, fit ? fit : -1) << field << " in " << size << " bytes";
            EXPECT_EQ(buffer, all.substr(0, written) + std::string(buffer.size() - written, '#'))
                << field << " in " << size << " bytes";
        }
    }
}

TEST(TextsCall, FailuresLeaveTheBufferAsItWasAndSayWhy) {
    TempDir dir;
    OpenFile db(dir.Write("texts.db", BuildImage(TextSample())));
    const struct {
        int32_t Handle;
        const char *Table, *Field;
        int32_t First, Count, Size;
        bool Buffer;
    } cases[] = {
        {-1, "TXT", "C8", 0, 1, 16, true},  {db + 9, "TXT", "C8", 0, 1, 16, true},
        {db, "txt", "C8", 0, 1, 16, true},  {db, nullptr, "C8", 0, 1, 16, true},
        {db, "TXT", "c8", 0, 1, 16, true},  {db, "TXT", nullptr, 0, 1, 16, true},
        {db, "TXT", "NUM", 0, 1, 16, true}, {db, "TXT", "C8", 5, 2, 16, true},
        {db, "TXT", "C8", 6, 1, 16, true},  {db, "TXT", "C8", -1, 2, 16, true},
        {db, "TXT", "C8", 0, -1, 16, true}, {db, "TXT", "C8", 0, 1, 16, false},
        {db, "TXT", "C8", 0, 1, -1, true},  {db, "TXT", "C8", 2147483647, 1, 16, true},
        {db, "TXT", "E0", 0, 1, 0, true},
    };
    for (const auto &c : cases) {
        char buffer[16] = "untouched";
        EXPECT_EQ(ZEBFieldReadTexts(c.Handle, c.Table, c.Field, c.First, c.Count, c.Buffer ? buffer : nullptr, c.Size),
                  -1)
            << (c.Field ? c.Field : "(none)") << " from " << c.First << ", " << c.Count << " in " << c.Size;
        EXPECT_STREQ(buffer, "untouched");
        EXPECT_GT(ZEBGetLastError(nullptr, 0), 0);
    }
    EXPECT_EQ(ZEBFieldReadTexts(db, "TXT", "C8", 6, 0, nullptr, 0), 0) << "nothing asked, nothing needed";
}
