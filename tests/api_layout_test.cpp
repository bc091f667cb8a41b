// The raw view of a table through the extensions: where each field's bits
// lie (ZEBFieldGetLayout) and a record's bytes as stored (ZEBTableRecordRead).
// Decoding the bytes at the layout gives what the value calls give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "api_helpers.h"

using namespace zebtest;

namespace {

// Fields at odd bit positions, of every kind and an unknown type code, in a
// 12-byte record; record 1 is deleted.
DatabaseSpec Sample(bool Crc) {
    // Every field lies within the 96 bits of a record, and ODD ends at bit 94. TEXT covers bytes 3
    // to 6. The one spare slot gives index 3 a place in storage that is not a record in use.
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec t;
    t.Name = "RAW";
    t.RecordSize = 12;
    t.Fields = {
        {ZEB_FT_UNSIGNED_INTEGER, "U13", 3, 13},
        {ZEB_FT_SIGNED_INTEGER, "S7", 17, 7},
        {ZEB_FT_STRING, "TEXT", 24, 32},
        {ZEB_FT_FLOAT, "F", 56, 32},
        {ZEB_FT_INTEGER, "I", 88, 5},
        {9, "ODD", 93, 2},
    };
    for (uint8_t r = 0; r < 3; ++r) {
        Bytes rec = Record(12);
        SetBits(rec, 3, 13, 1000u + r);
        // In 7 bits, 0x7F is all ones, which a signed field reads as -1.
        SetBits(rec, 17, 7, r == 2 ? 0x7Fu : 5u);  // record 2 holds -1
        // TEXT starts at bit 24, which is byte 3; record 0 gets two characters, and the others get
        // four, filling all 32 bits.
        std::memcpy(&rec[3], r == 0 ? "ab" : "wxyz", r == 0 ? 2 : 4);
        SetBits(rec, 56, 32, 0x3FC00000u);
        SetBits(rec, 88, 5, 17u + r);
        SetBits(rec, 93, 2, r);
        if (r == 1) MarkDeleted(rec);
        t.Records.push_back(rec);
    }
    t.SpareSlots = 1;
    spec.Tables = {t};
    return spec;
}

// The spec is kept beside the image so that tests compare against the exact fields and record
// bytes that were written; members are initialized in order: dir, spec, path, then db.
class Extensions : public ::testing::TestWithParam<bool> {
  protected:
    TempDir dir;
    DatabaseSpec spec = Sample(GetParam());
    std::string path = dir.Write("raw.db", BuildImage(spec));
    OpenFile db{path};
};
INSTANTIATE_TEST_SUITE_P(Layouts, Extensions, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

TEST_P(Extensions, LayoutGivesEachFieldsPlaceWidthAndType) {
    ASSERT_GE(db, 0);
    for (size_t i = 0; i < spec.Tables[0].Fields.size(); ++i) {
        const FieldSpec &expected = spec.Tables[0].Fields[i];
        SCOPED_TRACE(expected.Name);
        // Five bytes hold the longest name, TEXT, and its terminator.
        char name[5];
        std::memset(name, '#', sizeof name);
        FieldLayout layout;
        // The 0xAA fill shows that each numeric member was written by the call rather than left as
        // it was.
        std::memset(&layout, 0xAA, sizeof layout);
        layout.Name = name;
        ASSERT_TRUE(ZEBFieldGetLayout(db, "RAW", static_cast<int32_t>(i), &layout));
        EXPECT_STREQ(name, expected.Name.c_str());
        EXPECT_EQ(layout.BitOffset, expected.BitOffset);
        EXPECT_EQ(layout.BitCount, expected.BitCount);
        EXPECT_EQ(layout.FieldType, expected.Type);
        EXPECT_EQ(layout.Name, name) << "the name buffer's address is input";
    }
    // A null Name asks for no name; the call still succeeds and fills the numbers, here I's offset
    // of 88.
    FieldLayout noName{nullptr, 0, 0, 0};
    EXPECT_TRUE(ZEBFieldGetLayout(db, "RAW", 4, &noName));
    EXPECT_EQ(noName.BitOffset, 88u);
}

TEST_P(Extensions, LayoutCallNamesTheLayoutTheFileWasReadIn) {
    ASSERT_GE(db, 0);
    // 1 for the CRC layout, 0 for the sum layout, and -1 for any handle not open.
    EXPECT_EQ(ZEBDatabaseGetLayout(db), GetParam() ? 1 : 0);
    EXPECT_EQ(ZEBDatabaseGetLayout(db + 1), -1);
    EXPECT_EQ(ZEBDatabaseGetLayout(-1), -1);
}

// Each case fails one check: an unknown handle, the wrong case in "raw", a null table, or index -1
// or 6 when the table has fields 0 to 5. On failure, neither call writes to the caller's memory.
TEST_P(Extensions, FailedChecksLeaveTheCallersMemoryAlone) {
    struct Case {
        int32_t Handle;
        const char *Table;
        int32_t Index;
    } const cases[] = {{-1, "RAW", 0},   {db + 5, "RAW", 0}, {db, "raw", 0},
                       {db, nullptr, 0}, {db, "RAW", -1},    {db, "RAW", 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Handle) + " " + (c.Table ? c.Table : "null") + " " + std::to_string(c.Index));
        FieldLayout layout;
        std::memset(&layout, 0x5C, sizeof layout);
        const FieldLayout before = layout;
        EXPECT_FALSE(ZEBFieldGetLayout(c.Handle, c.Table, c.Index, &layout));
        EXPECT_EQ(std::memcmp(&layout, &before, sizeof layout), 0);

        uint8_t buffer[16];
        std::memset(buffer, 0x5C, sizeof buffer);
        const int32_t record = c.Index == 6 ? 3 : c.Index;  // 3: the spare slot, not in use
        EXPECT_EQ(ZEBTableRecordRead(c.Handle, c.Table, record, buffer, sizeof buffer), -1);
        // Even the size query reports -1 when a check fails, so -1 is never taken for a size.
        EXPECT_EQ(ZEBTableRecordRead(c.Handle, c.Table, record, nullptr, 0), -1);
        EXPECT_TRUE(std::all_of(buffer, buffer + sizeof buffer, [](uint8_t b) { return b == 0x5C; }));
    }
    EXPECT_FALSE(ZEBFieldGetLayout(db, "RAW", 0, nullptr));
}

// The loop includes deleted record 1, so the bytes read are the stored ones, deletion mark and
// all.
TEST_P(Extensions, RecordReadCopiesTheStoredBytesIntoABufferLargeEnough) {
    EXPECT_EQ(ZEBTableRecordRead(db, "RAW", 0, nullptr, 0), 12) << "the size, nothing copied";
    for (int32_t r = 0; r < 3; ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        uint8_t buffer[16];
        std::memset(buffer, 0x5C, sizeof buffer);
        // With a buffer too small, nothing is written at all; the call does not copy a partial
        // record.
        EXPECT_EQ(ZEBTableRecordRead(db, "RAW", r, buffer, 11), -1) << "a buffer smaller than the record";
        EXPECT_EQ(buffer[0], 0x5C);
        ASSERT_EQ(ZEBTableRecordRead(db, "RAW", r, buffer, sizeof buffer), 12);
        EXPECT_EQ(Bytes(buffer, buffer + 12), spec.Tables[0].Records[static_cast<size_t>(r)]);
        EXPECT_EQ(buffer[12], 0x5C) << "nothing beyond the record";
    }
    // A null buffer with a nonzero size fails, so only size 0 asks for the size.
    EXPECT_EQ(ZEBTableRecordRead(db, "RAW", 0, nullptr, 12), -1);
}

// The two extensions together decode every numeric field as the value calls
// read it, after writes too.
TEST_P(Extensions, DecodingTheRecordAtTheLayoutGivesTheValueCallsInteger) {
    // 8191 is the largest 13-bit value and -64 the smallest 7-bit signed one, so the extremes are
    // checked after writes in three different records.
    ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "RAW", "U13", 1, 8191));
    ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "RAW", "S7", 0, -64));
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "RAW", "TEXT", 2, "q"));
    for (int32_t r = 0; r < 3; ++r) {
        uint8_t buffer[12];
        ASSERT_EQ(ZEBTableRecordRead(db, "RAW", r, buffer, sizeof buffer), 12);
        const Bytes record(buffer, buffer + 12);
        for (int32_t f = 0; f < 6; ++f) {
            char name[5];
            FieldLayout layout{name, 0, 0, 0};
            ASSERT_TRUE(ZEBFieldGetLayout(db, "RAW", f, &layout));
            SCOPED_TRACE(std::string(name) + " of record " + std::to_string(r));
            if (layout.FieldType == ZEB_FT_STRING) {
                // The string is the BitCount / 8 bytes from byte BitOffset / 8; c_str cuts it at
                // the first null, so "ab" followed by zeros compares as "ab".
                const std::string stored(reinterpret_cast<const char *>(buffer) + layout.BitOffset / 8,
                                         layout.BitCount / 8);
                EXPECT_EQ(GetString(db, "RAW", name, r), stored.c_str());
                continue;
            }
            // Sign extension: when the top bit is set, every bit above BitCount becomes one; for
            // example, S7 holding 0x40 becomes ...C0, which is -64 as int32.
            uint64_t bits = GetBits(record, layout.BitOffset, layout.BitCount);
            if (layout.FieldType == ZEB_FT_SIGNED_INTEGER && (bits >> (layout.BitCount - 1)))
                bits |= ~uint64_t{0} << layout.BitCount;
            // Every field that is not a string, including F and type 9, is compared as its raw
            // bits, so the integer call must return those bits unchanged.
            EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "RAW", name, r), static_cast<int32_t>(bits));
        }
    }
}

// A record that the damaged file cuts off reads as zeros past the end.
TEST(ExtensionsOnADamagedFile, RecordBytesPastTheEndReadAsZeros) {
    Bytes image = BuildImage(Sample(false));
    // Of record 2's 12 bytes, the first 5 remain, so expected keeps bytes 0 to 4 and zeroes 5 to
    // 11; the 0x5C fill shows that every byte was written.
    image.resize(image.size() - 12 - 7);  // the spare slot and 7 bytes of record 2
    TempDir dir;
    OpenFile db(dir.Write("cut.db", image));
    uint8_t buffer[12];
    std::memset(buffer, 0x5C, sizeof buffer);
    ASSERT_EQ(ZEBTableRecordRead(db, "RAW", 2, buffer, sizeof buffer), 12);
    Bytes expected = Sample(false).Tables[0].Records[2];
    std::fill(expected.begin() + 5, expected.end(), 0);
    EXPECT_EQ(Bytes(buffer, buffer + 12), expected);
}

}  // namespace
