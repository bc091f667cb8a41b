// ZEBFieldReadValues: a field of many records in one call, bit for bit what
// the value calls give record by record, and its failures.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "api_helpers.h"

using namespace zebtest;

namespace {

// Fields of every kind at odd places of a 9-byte record; the float of
// record 1 a signalling NaN, whose bits a float result may not keep.
DatabaseSpec ColumnSample(bool Crc) {
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec t;
    t.Name = "COL";
    t.RecordSize = 9;
    t.Fields = {{3, "U5", 3, 5}, {2, "S12", 8, 12}, {4, "F32", 20, 32}, {718, "W40", 20, 40}, {0, "STR", 0, 8}};
    const uint32_t floats[] = {std::bit_cast<uint32_t>(1.5f), 0x7F800001u, std::bit_cast<uint32_t>(-0.0f), 0x00000001u};
    for (uint32_t r = 0; r < 4; ++r) {
        Bytes record = Record(9);
        SetBits(record, 3, 5, 7 * r + 3);
        SetBits(record, 8, 12, 0xFFFu - 1000 * r);
        SetBits(record, 20, 32, floats[r]);
        SetBits(record, 52, 8, 0xA5);
        MarkDeleted(record, r == 2);
        t.Records.push_back(record);
    }
    t.SpareSlots = 2;
    spec.Tables = {t};
    return spec;
}

class ColumnCall : public ::testing::TestWithParam<bool> {
  protected:
    TempDir dir;
    std::string path = dir.Write("columns.db", BuildImage(ColumnSample(GetParam())));
    OpenFile db{path};
};
INSTANTIATE_TEST_SUITE_P(Layouts, ColumnCall, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

}  // namespace

TEST_P(ColumnCall, EveryRangeReadsWhatTheValueCallsGive) {
    for (const char *field : {"U5", "S12", "F32", "W40"}) {
        std::vector<uint32_t> single;
        for (int32_t r = 0; r < 4; ++r)
            single.push_back(std::strcmp(field, "F32") == 0
                                 ? std::bit_cast<uint32_t>(ZEBFieldGetValueAsFloat(db, "COL", field, r))
                                 : static_cast<uint32_t>(ZEBFieldGetValueAsInteger(db, "COL", field, r)));
        if (std::strcmp(field, "F32") == 0) single[1] = 0x7F800001u;  // the pattern as stored
        for (int32_t first = 0; first <= 4; ++first)
            for (int32_t count = 0; first + count <= 4; ++count) {
                std::vector<uint32_t> values(6, 0xDEADBEEFu);
                ASSERT_EQ(ZEBFieldReadValues(db, "COL", field, first, count, values.data()), count) << field;
                for (int32_t i = 0; i < 6; ++i)
                    EXPECT_EQ(values[static_cast<size_t>(i)],
                              i < count ? single[static_cast<size_t>(first + i)] : 0xDEADBEEFu)
                        << field << " from " << first << ", " << count << " values, element " << i;
            }
    }
    EXPECT_EQ(ZEBFieldReadValues(db, "COL", "U5", 4, 0, nullptr), 0) << "nothing asked, nothing needed";
}

TEST_P(ColumnCall, FailuresLeaveTheArrayAsItWasAndSayWhy) {
    const struct {
        int32_t Handle;
        const char *Table, *Field;
        int32_t First, Count;
        bool Array;
    } cases[] = {
        {-1, "COL", "U5", 0, 1, true},          {db + 9, "COL", "U5", 0, 1, true}, {db, "col", "U5", 0, 1, true},
        {db, nullptr, "U5", 0, 1, true},        {db, "COL", "u5", 0, 1, true},     {db, "COL", nullptr, 0, 1, true},
        {db, "COL", "STR", 0, 1, true},         {db, "COL", "U5", 3, 2, true},     {db, "COL", "U5", 4, 1, true},
        {db, "COL", "U5", -1, 2, true},         {db, "COL", "U5", 0, -1, true},    {db, "COL", "U5", 0, 1, false},
        {db, "COL", "U5", 2147483647, 1, true},
    };
    for (const auto &c : cases) {
        uint32_t values[2] = {11, 22};
        EXPECT_EQ(ZEBFieldReadValues(c.Handle, c.Table, c.Field, c.First, c.Count, c.Array ? values : nullptr), -1)
            << c.Field << " from " << c.First << ", " << c.Count;
        EXPECT_EQ(values[0], 11u);
        EXPECT_GT(ZEBGetLastError(nullptr, 0), 0);
    }
}

namespace {

// Fields of every width class at every kind of place in a 26-byte record:
// whole bytes, words of 8, 16 and 32 bits at a byte boundary, fields inside
// one, two, four and eight bytes from their first byte, a field of 64 bits,
// one wider than 64 and one running past the record's end.
DatabaseSpec WidthSample() {
    DatabaseSpec spec;
    spec.Crc = false;
    TableSpec t;
    t.Name = "WID";
    t.RecordSize = 26;
    t.Fields = {{3, "B8", 8, 8},    {2, "SB8", 8, 8},      {2, "S16", 16, 16},  {3, "U16", 16, 16},  {2, "S32", 32, 32},
                {3, "U32", 32, 32}, {3, "U3", 67, 3},      {2, "S9", 70, 9},    {2, "S20", 75, 20},  {3, "U40", 81, 40},
                {2, "S61", 99, 61}, {718, "W64", 128, 64}, {2, "S70", 130, 70}, {3, "OUT", 200, 16}, {2, "S1", 7, 1}};
    uint32_t x = 12345;
    for (uint32_t r = 0; r < 7; ++r) {
        Bytes record(26);
        for (auto &b : record) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
        MarkDeleted(record, false);
        t.Records.push_back(record);
    }
    t.SpareSlots = 0;
    spec.Tables = {t};
    return spec;
}

}  // namespace

// Every range of every field reads what the value call gives record by record,
// also where the image ends inside the last records: their bytes past the end
// read as zeros, and no read passes the end.
TEST(ColumnCallWidths, EveryRangeOfEveryWidthReadsWhatTheValueCallGives) {
    const DatabaseSpec spec = WidthSample();
    for (const size_t cut : {size_t{0}, size_t{1}, size_t{3}, size_t{7}, size_t{9}, size_t{26 + 5}}) {
        SCOPED_TRACE("image cut by " + std::to_string(cut) + " bytes");
        Bytes image = BuildImage(spec);
        image.resize(image.size() - cut);
        TempDir dir;
        OpenFile db(dir.Write("widths.db", image));
        ASSERT_GE(db, 0);
        for (const FieldSpec &field : spec.Tables[0].Fields) {
            const char *name = field.Name.c_str();
            std::vector<uint32_t> single;
            for (int32_t r = 0; r < 7; ++r)
                single.push_back(static_cast<uint32_t>(ZEBFieldGetValueAsInteger(db, "WID", name, r)));
            for (int32_t first = 0; first <= 7; ++first)
                for (int32_t count = 0; first + count <= 7; ++count) {
                    std::vector<uint32_t> values(8, 0xDEADBEEFu);
                    ASSERT_EQ(ZEBFieldReadValues(db, "WID", name, first, count, values.data()), count) << name;
                    for (int32_t i = 0; i < count; ++i)
                        EXPECT_EQ(values[static_cast<size_t>(i)], single[static_cast<size_t>(first + i)])
                            << name << " from " << first << ", " << count << " values, element " << i;
                    EXPECT_EQ(values[static_cast<size_t>(count)], 0xDEADBEEFu) << name;
                }
        }
    }
}
