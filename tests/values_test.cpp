// The field value codec: bit-packed numbers, floats as bit patterns, strings
// on whole bytes, and writes that never touch another bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "engine_helpers.h"

using namespace zebtest;
using zeb::TzebField;

namespace {

// A database of one table with a single record holding Bytes, and one field.
struct OneField {
    std::unique_ptr<zeb::TzebDatabase> Db;
    TzebField *Field;
    zeb::TzebTable *Table;

    OneField(uint16_t Type, uint32_t Offset, uint32_t Count, Bytes RecordBytes, int Records = 1) {
        const uint16_t size = static_cast<uint16_t>(RecordBytes.size());
        std::vector<Bytes> records(static_cast<size_t>(Records), Record(size));
        records[0] = RecordBytes;
        Db = Load(OneTable(true, size, {{Type, "F", Offset, Count}}, records));
        Table = Db->GetTable(0);
        Field = Table->GetField(0);
        Table->SetCurrentRecord(0);
    }
    Bytes RecordBytes(int Index = 0) const {
        Bytes out(Table->RecordSize());
        Db->Stream().ReadAt(Table->RecordPos(Index), out.data(), out.size());
        return out;
    }
    // The whole image but the record's field bits.
    Bytes ImageWithoutField() const {
        Bytes image = Db->Stream().Buffer();
        for (uint32_t b = 0; b < Field->BitCount(); ++b) {
            const uint64_t bit = Table->RecordPos(0) * 8 + Field->BitOffset() + b;
            if (bit / 8 < image.size()) image[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
        }
        return image;
    }
};

// Each case reads the record as bits counted from bit 0 of byte 0, least significant first. Case
// one: bits 13 to 17 of 0x0003A000 give 0x3A000 >> 13 = 0x1D = 29. Type 2 sign-extends from the
// field's top bit, so 0x80 in 8 bits is -128 and 0xF in bits 4 to 7 is -1. Type 3 reads 0x80 as
// 128.
TEST(NumericField, ReadsTheWindowShiftedAndCut) {
    struct Case {
        uint16_t Type;
        uint32_t Offset, Count;
        Bytes Rec;
        int64_t Value;
    } cases[] = {
        {3, 13, 5, {0, 0xA0, 0x03, 0}, 29},
        {2, 0, 8, {0x80, 0}, -128},
        {3, 0, 8, {0x80, 0}, 128},
        {718, 0, 8, {0x80, 0}, 128},
        {99, 0, 8, {0x80, 0}, 128},  // unknown codes read as unsigned
        {2, 4, 4, {0xF0, 0}, -1},
        {3, 0, 0, {0xFF, 0xFF}, 0},
        {3, 0, 32, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {2, 0, 32, {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
        // The window reaches the record's last byte, and the byte past it
        // counts as zero.
        {3, 20, 12, {0, 0, 0xF0, 0xFF}, 0xFFF},
        {3, 28, 8, {0, 0, 0, 0xA0}, 0x0A},
        {3, 40, 8, {1, 2, 3, 4}, 0},  // wholly outside the record
    };
    // Each case builds its own one-record database, so no case sees another's bytes.
    for (const Case &c : cases) {
        OneField f(c.Type, c.Offset, c.Count, c.Rec);
        EXPECT_EQ(f.Field->GetAsInteger(), c.Value) << "type " << c.Type << " bits " << c.Offset << "+" << c.Count;
    }
}

// Every place and width of a number in a 12-byte record, signed and not,
// also reaching past the record, in the first record and in the last one,
// whose bytes end the file: read with one 8-byte load or byte by byte near
// the end, each field gives exactly its bits, those past the record as 0.
TEST(NumericField, EveryPlaceAndWidthReadsItsOwnBits) {
    // A fixed seed makes the record bytes, and so every expected value, the same on each run.
    std::mt19937 random(3);
    std::vector<Bytes> records(2, Bytes(12));
    for (Bytes &record : records)
        for (uint8_t &byte : record) byte = static_cast<uint8_t>(random());
    // 100 offsets times 64 widths times two types make 12800 fields. The farthest bit is 99 + 64 -
    // 1 = 162, well past the record's 96 bits.
    std::vector<zebtest::FieldSpec> fields;
    for (uint32_t offset = 0; offset < 100; ++offset)
        for (uint32_t count = 1; count <= 64; ++count)
            for (const uint16_t type : {2, 3}) fields.push_back({type, "F", offset, count});
    auto db = Load(OneTable(false, 12, fields, records));
    zeb::TzebTable &table = *db->GetTable(0);
    // Two records of 12 bytes are 24 bytes, so this holds only when record 1's last byte is the
    // file's last byte.
    ASSERT_EQ(table.DataPos() + 24, db->Stream().Length()) << "the last record ends the file";
    for (int r = 0; r < 2; ++r) {
        table.SetCurrentRecord(r);
        Bytes padded = records[static_cast<size_t>(r)];
        // 32 bytes are 256 bits, more than bit 162, so every field bit past the record reads from
        // a zero here.
        padded.resize(32, 0);  // past the record: zeros
        for (const auto &field : table.Fields()) {
            // For type 2 the expected value is sign-extended by hand. For example, width 4 holding
            // 0xA has its top bit set, so it becomes ...FFFA, that is -6. Width 64 is left alone
            // because a shift by 64 is undefined and no bits are left to fill.
            uint64_t expected = GetBits(padded, field->BitOffset(), field->BitCount());
            if (field->FieldType() == 2 && field->BitCount() < 64 && (expected >> (field->BitCount() - 1)) & 1)
                expected |= ~uint64_t{0} << field->BitCount();
            // Comparing as uint64_t compares bit patterns, so signed and unsigned results meet the
            // same expectation.
            ASSERT_EQ(static_cast<uint64_t>(field->GetAsInteger()), expected)
                << "record " << r << ", type " << field->FieldType() << ", bits " << field->BitOffset() << "+"
                << field->BitCount();
        }
    }
}

// ReadBack is Value cut to the width. 20 is 0b10100, whose low 4 bits are 4. -300 ends in byte
// 0xD4, which is 212 unsigned or -44 signed. 0xABC's low 7 bits are 0x3C. Widths of 64 and 70 at
// odd offsets span nine or more bytes.
TEST(NumericField, WritesOnlyItsOwnBits) {
    struct Case {
        uint16_t Type;
        uint32_t Offset, Count;
        int64_t Value;
        int64_t ReadBack;
    } cases[] = {
        {3, 13, 5, 6, 6},
        {3, 3, 4, 20, 4},
        {2, 8, 8, -1, -1},
        {2, 8, 8, -300, -44},
        {3, 8, 8, -300, 0xD4},
        {3, 0, 0, 12345, 0},
        {3, 1, 31, INT64_MAX, 0x7FFFFFFF},
        {2, 5, 64, INT64_MIN, INT64_MIN},
        {3, 3, 64, -2, -2},
        {2, 7, 57, -3, -3},
        {3, 9, 70, -1, -1},
        {3, 25, 12, 0xABC, 0x3C},  // cut by the record's end: 7 bits fit
    };
    for (const Case &c : cases) {
        Bytes rec(12, 0);
        // Each byte gets a different pattern, so a stray write to any neighbouring bit shows up as
        // a changed byte.
        for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(0x5A ^ (i * 37));
        // Only the case at offset 25 gets a 4-byte record, so 7 of its 12 bits fit before the
        // record ends.
        rec.resize(c.Offset == 25 ? 4 : 12);
        // Three records, so the field's record is followed by other record bytes in the image.
        OneField f(c.Type, c.Offset, c.Count, rec, 3);
        // The snapshot and the later image both have the field's bits cleared, so any difference
        // is a change outside the field.
        const Bytes before = f.ImageWithoutField();
        f.Field->SetAsInteger(c.Value);
        EXPECT_EQ(f.Field->GetAsInteger(), c.ReadBack) << c.Offset << "+" << c.Count << " <- " << c.Value;
        EXPECT_EQ(f.ImageWithoutField(), before) << "a bit outside the field changed";
    }
}

TEST(NumericField, WorkedBitPatterns) {
    // Bits 13 to 17 are bits 5 to 7 of byte 1 and bits 0 and 1 of byte 2. Value 6 is 0b00110, so
    // bits 14 and 15 are set and bits 13, 16 and 17 are clear.
    OneField f(3, 13, 5, {0, 0x1F, 0xFC, 0});
    f.Field->SetAsInteger(6);
    EXPECT_EQ(f.RecordBytes()[1], 0xDF);  // 0xC0 for the field, bits 0 to 4 kept
    // Bits 16 and 17 receive 0 and were already 0 in 0xFC, so byte 2 is unchanged.
    EXPECT_EQ(f.RecordBytes()[2], 0xFC);

    OneField deleted(3, 0, 8, {0, 0, 0, 0x80});
    // 255 fills the 8-bit field exactly. Byte 3's 0x80 lies outside the field and must survive the
    // write.
    deleted.Field->SetAsInteger(255);
    EXPECT_EQ(deleted.RecordBytes(), (Bytes{0xFF, 0, 0, 0x80})) << "the deleted bit is kept";
}

TEST(FloatField, StoresAndReadsBitPatterns) {
    struct Case {
        uint32_t Pattern;
        float Value;
        const char *Text;
    } cases[] = {
        {0x3FC00000, 1.5f, "1.5"},     {0xBF800000, -1.0f, "-1"},         {0x80000000, -0.0f, "0"},
        {0x7F800000, INFINITY, "INF"}, {0x449A4000, 1234.0f, "1.23E003"},
    };
    for (const Case &c : cases) {
        // A type-4 field of 32 bits in a 5-byte record holds one float's bit pattern in bytes 0 to
        // 3.
        OneField f(4, 0, 32, {0, 0, 0, 0, 0});
        f.Field->SetAsFloat(c.Value);
        EXPECT_EQ(GetBits(f.RecordBytes(), 0, 32), c.Pattern);
        // std::bit_cast compares patterns, not values, so -0.0f is told apart from 0.0f.
        EXPECT_EQ(std::bit_cast<uint32_t>(f.Field->GetAsFloat()), c.Pattern);
        // 0xBF800000 has its top bit set, yet it reads as the positive 3212836864.
        EXPECT_EQ(f.Field->GetAsInteger(), int64_t{c.Pattern}) << "the raw bits, not sign-extended";
        EXPECT_EQ(f.Field->GetAsString(), c.Text);
    }
}

TEST(FloatField, AFloatIntoAnIntegerFieldStoresItsPattern) {
    // SetAsFloat into a 32-bit unsigned field stores 1.5f's pattern 0x3FC00000, which reads as the
    // integer 1069547520. GetAsFloat then converts that integer value rather than reinterpreting
    // the bits.
    OneField wide(3, 0, 32, {0, 0, 0, 0, 0});
    wide.Field->SetAsFloat(1.5f);
    EXPECT_EQ(wide.Field->GetAsInteger(), 1069547520);
    EXPECT_EQ(wide.Field->GetAsFloat(), 1069547520.0f);
    // The low 8 bits of 0x3FC00000 are 0, so the 8-bit field goes from 0x77 to 0.
    OneField narrow(3, 0, 8, {0x77, 0});
    narrow.Field->SetAsFloat(1.5f);
    EXPECT_EQ(narrow.Field->GetAsInteger(), 0);
}

TEST(StringField, StoresWholeBytesPaddedOrCut) {
    struct Case {
        const char *Set;
        Bytes Stored;
        const char *Read;
    } cases[] = {
        {"ABCDEF", {'A', 'B', 'C', 'D'}, "ABCD"},
        {"A", {'A', 0, 0, 0}, "A"},
        {"", {0, 0, 0, 0}, ""},
        {"ABCD", {'A', 'B', 'C', 'D'}, "ABCD"},
    };
    for (const Case &c : cases) {
        // Bits 8 to 39 are bytes 1 to 4. Text is cut to those 4 bytes or padded with zeros, and
        // bytes 0 and 5 must keep 0x11 and 0x66.
        OneField f(0, 8, 32, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
        f.Field->SetAsString(c.Set);
        Bytes expected = {0x11};
        expected.insert(expected.end(), c.Stored.begin(), c.Stored.end());
        expected.push_back(0x66);
        EXPECT_EQ(f.RecordBytes(), expected);
        EXPECT_EQ(f.Field->GetAsString(), c.Read);
    }
    // The std::string holds three characters, an embedded zero among them; the field is bytes 0 to
    // 3 of a 5-byte record.
    OneField zero(0, 0, 32, {'A', 'B', 0, 0, 0});
    zero.Field->SetAsString(std::string("X\0Y", 3));
    EXPECT_EQ(zero.RecordBytes(), (Bytes{'X', 0, 0, 0, 0})) << "the text ends at its first zero";
}

TEST(StringField, IgnoresShiftAndExtraBitsAndIsClippedToTheRecord) {
    // Bits 11 to 30 lie in bytes 1 to 3, and the text is taken from those whole bytes.
    OneField odd(0, 11, 20, {'Q', 'a', 'b', 'c', 'd'});  // bytes 1 to 3
    EXPECT_EQ(odd.Field->GetAsString(), "abc");
    // A field of 8 bytes starting at byte 2 has only bytes 2 and 3 inside the 4-byte record. Reads
    // stop at "xy", and writes keep only "LO".
    OneField past(0, 16, 64, {'Q', 'R', 'x', 'y'}, 2);  // eight bytes from byte 2 of four
    EXPECT_EQ(past.Field->GetAsString(), "xy");
    // The second record's bytes are captured first so that a write running past the first record
    // would show up.
    const Bytes next = past.RecordBytes(1);
    past.Field->SetAsString("LONGTEXT");
    EXPECT_EQ(past.RecordBytes(), (Bytes{'Q', 'R', 'L', 'O'}));
    EXPECT_EQ(past.RecordBytes(1), next) << "the next record is untouched";
}

TEST(StringField, ReadsAsNumbers) {
    struct Case {
        const char *Text;
        int64_t Integer;
        float Float;
    } cases[] = {{" 42abc", 42, 0.0f}, {"$1F", 31, 0.0f}, {"abc", 0, 0.0f}, {"1.5", 1, 1.5f}, {"-7", -7, -7.0f}};
    for (const Case &c : cases) {
        // A 64-bit string field is 8 bytes, enough for each text here.
        OneField f(0, 0, 64, Record(8));
        f.Field->SetAsString(c.Text);
        EXPECT_EQ(f.Field->GetAsInteger(), c.Integer) << c.Text;
    }
}

TEST(Field, WritesOfTheWrongKindChangeNothing) {
    // A string written to a numeric field, or a number to a string field, leaves the stored bytes
    // as they were.
    OneField number(3, 0, 16, {0x34, 0x12, 0});
    number.Field->SetAsString("99");
    EXPECT_EQ(number.Field->GetAsInteger(), 0x1234);
    OneField text(0, 0, 16, {'1', '2', 0});
    text.Field->SetAsInteger(7);
    text.Field->SetAsFloat(7.0f);
    EXPECT_EQ(text.Field->GetAsString(), "12");
}

TEST(Field, RecordsBeyondTheTableAreNeitherReadNorWritten) {
    OneField f(3, 0, 8, {5, 0}, 2);
    const Bytes image = f.Db->Stream().Buffer();
    // Records 2 and 3 lie past the two-record table, -1 is negative, and 70000 exceeds 16 bits.
    // For each of them both writes must leave the whole image unchanged.
    for (int32_t record : {2, 3, -1, 70000}) {
        f.Table->SetCurrentRecord(record);
        f.Field->SetAsInteger(9);
        f.Field->SetAsFloat(1.0f);
        EXPECT_EQ(f.Db->Stream().Buffer(), image) << record;
    }
}

// Random widths, offsets and values into random records: the field reads back
// its value cut to its width, and no other bit of the image changes.
TEST(NumericField, RandomWritesTouchNothingElse) {
    std::mt19937_64 rng(42);
    for (int round = 0; round < 300; ++round) {
        // Record sizes run 1 to 16 bytes, tables hold 1 to 4 records, widths run 0 to 64, and the
        // offset always starts inside the record.
        const uint16_t size = static_cast<uint16_t>(1 + rng() % 16);
        const int records = 1 + static_cast<int>(rng() % 4);
        std::vector<Bytes> recs;
        for (int r = 0; r < records; ++r) {
            Bytes b(size);
            for (auto &x : b) x = static_cast<uint8_t>(rng());
            recs.push_back(b);
        }
        const uint32_t count = static_cast<uint32_t>(rng() % 65);
        const uint32_t offset = static_cast<uint32_t>(rng() % (size * 8));
        const uint16_t type = rng() % 2 ? 2 : 3;
        auto db = Load(OneTable(rng() % 2, size, {{type, "F", offset, count}}, recs));
        zeb::TzebTable *table = db->GetTable(0);
        const int record = static_cast<int>(rng() % records);
        table->SetCurrentRecord(record);
        const int64_t value = static_cast<int64_t>(rng());
        const Bytes before = db->Stream().Buffer();
        table->GetField(0)->SetAsInteger(value);

        Bytes expected = before;
        // The expected image is built bit by bit from the snapshot. Only bits inside the record
        // change: size 2, offset 12 and count 10 give inside = min(10, 16 - 12) = 4.
        const uint64_t base = table->RecordPos(record) * 8 + offset;
        const uint32_t inside = std::min<uint32_t>(count, size * 8 - offset);
        for (uint32_t b = 0; b < inside; ++b) {
            const bool on = b < 64 ? (static_cast<uint64_t>(value) >> b) & 1 : value < 0;
            const uint64_t bit = base + b;
            if (on) expected[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            else expected[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
        }
        // The whole image is compared, so a change to any byte of another record or outside the
        // table fails the round.
        ASSERT_EQ(db->Stream().Buffer(), expected) << "round " << round;
    }
}

}  // namespace
