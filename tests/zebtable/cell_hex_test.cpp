// The hex texts of cells, made from the bits of their values: the grid's hex
// view of integers of every width and kind, as the library's calls give
// them, and the record inspector's hex of numbers and of strings' bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "cells/CellHex.h"
#include "cells/TableCells.h"
#include "core/Session.h"
#include "fixture_builder.h"
#include "records/StoredRecord.h"

using namespace zebtable;
using zebtest::Bytes;

namespace {

constexpr uint16_t String = 0, Signed = 2, Unsigned = 3, Float = 4, Integer = 718;

uint64_t Bits(int64_t Value) { return static_cast<uint64_t>(Value); }

}  // namespace

TEST(CellHexTest, AnIntegerShowsTheFieldsBitsOfItsValue) {
    struct Case {
        uint64_t Value;
        uint32_t BitCount;
        const char *Hex;
    } cases[] = {
        {0, 1, "$0"},
        {1, 1, "$1"},
        {Bits(-1), 1, "$1"},  // a signed bit
        {Bits(-3), 5, "$1D"},
        {10, 7, "$0A"},
        {255, 8, "$FF"},
        {Bits(-1), 8, "$FF"},
        {Bits(-128), 8, "$80"},
        {256, 9, "$100"},
        {Bits(-5), 12, "$FFB"},
        {Bits(-2048), 12, "$800"},
        {0xBEEF, 16, "$BEEF"},
        {0x7FFFFFFF, 31, "$7FFFFFFF"},
        {1, 32, "$00000001"},
        {0xFFFFFFFF, 32, "$FFFFFFFF"},
        {Bits(INT32_MIN), 32, "$80000000"},
        {Bits(-5), 40, "$FFFFFFFFFB"},
        {Bits(-1), 64, "$FFFFFFFFFFFFFFFF"},
        {Bits(-1), 100, "$FFFFFFFFFFFFFFFF"},  // no more than 64 bits
        {7, 0, "$0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Value) + " in " + std::to_string(c.BitCount) + " bits");
        EXPECT_EQ(IntegerHexText(c.Value, c.BitCount), c.Hex);
    }
}

// A table of one field of every kind and width read back from a file: each
// integer's hex as the grid shows it, from the value the library gives.
TEST(CellHexTest, TheGridsHexComesFromTheLibrarysValues) {
    struct Field {
        const char *Name;
        uint16_t Type;
        uint32_t BitCount;
        uint64_t Stored;
        std::optional<std::string> Hex;  // none: the cell's text is shown
    } fields[] = {
        {"S1", Signed, 1, 1, "$1"},
        {"U1", Unsigned, 1, 1, "$1"},
        {"S5", Signed, 5, 0x1D, "$1D"},
        {"U7", Unsigned, 7, 10, "$0A"},
        {"S12", Signed, 12, 0xFFB, "$FFB"},
        {"U16", Unsigned, 16, 0xBEEF, "$BEEF"},
        {"I24", Integer, 24, 0x800000, "$800000"},
        {"S32", Signed, 32, 0x80000000, "$80000000"},
        {"U32", Unsigned, 32, 0xFFFFFFFF, "$FFFFFFFF"},
        {"T9", 9, 32, 0x12345678, "$12345678"},            // a type the format does not name: unsigned
        {"W40", Signed, 40, 0xFFFFFFFFFB, "$FFFFFFFFFB"},  // wider than the value calls
        {"F", Float, 32, 0x3FC00000, std::nullopt},
        {"T", String, 32, 0x41424344, std::nullopt},
    };
    zebtest::TableSpec t;
    t.Name = "HEX";
    t.RecordSize = 40;
    Bytes record = zebtest::Record(t.RecordSize);
    uint32_t bit = 0;
    for (const Field &f : fields) {
        t.Fields.push_back({f.Type, f.Name, bit, f.BitCount});
        zebtest::SetBits(record, bit, f.BitCount, f.Stored);
        bit += f.BitCount;
    }
    t.Records = {record};
    zebtest::DatabaseSpec spec;
    spec.Tables = {t};
    zebtest::TempDir dir;
    const Session database(dir.Write("hex.db", zebtest::BuildImage(spec)), Session::Access::Read);
    TableCells cells = ReadTableCells(database, 0, {});
    for (int f = 0; f < cells.FieldCount(); ++f) {
        SCOPED_TRACE(fields[f].Name);
        EXPECT_EQ(CellHexText(cells, f, 0), fields[f].Hex);
    }
    EXPECT_EQ(CellHexText(cells, 0, 1), std::nullopt);  // no such record

    // After a write, from the value the write read back; a wider field's
    // from the number its text call gave.
    cells.SetCell(4, 0, "-2048", 0xFFFFF800u);
    EXPECT_EQ(CellHexText(cells, 4, 0), "$800");
    cells.SetCell(10, 0, "7");
    EXPECT_EQ(CellHexText(cells, 10, 0), "$0000000007");
}

TEST(CellHexTest, TheInspectorShowsAStringsBytesInOrderAndANumbersBits) {
    // A string of four bytes (0x00 and 0xFF among them) at byte 0, one of two
    // bytes starting inside byte 4, a 12-bit number across bytes 6 and 7, and
    // a 16-bit number of which only byte 8 is in the record.
    Bytes record = zebtest::Record(9);
    record[0] = 0x41, record[1] = 0x00, record[2] = 0xFF, record[3] = 0x7A;
    zebtest::SetBits(record, 36, 16, 0xFF00);  // bytes in file order: 00 then FF
    zebtest::SetBits(record, 52, 12, 0xFFB);
    record[8] = 0x3C;
    struct Case {
        const char *What;
        FieldInfo Field;
        const char *Hex;
    } cases[] = {
        {"whole bytes in file order", {0, "T", 0, 0, 32, FieldKind::Text, 0}, "41 00 FF 7A"},
        {"bytes that start inside a byte", {1, "H", 0, 36, 16, FieldKind::Text, 1}, "00 FF"},
        {"a number's bits as one value", {2, "N", 2, 52, 12, FieldKind::Signed, 2}, "FFB"},
        {"bits outside the record read as 0", {3, "X", 3, 64, 16, FieldKind::Unsigned, 3}, "003C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FieldHexText(record, c.Field), c.Hex);
    }
}

TEST(CellHexTest, ARecordIsReadAsStoredOrSaidToBeGone) {
    zebtest::TableSpec t;
    t.Name = "UNIT";
    t.RecordSize = 4;
    t.Fields = {{Unsigned, "A", 0, 8}};
    Bytes live = zebtest::Record(4, {0x12, 0x34}), deleted = zebtest::Record(4, {0x56});
    zebtest::MarkDeleted(deleted);
    t.Records = {live, deleted};
    zebtest::DatabaseSpec spec;
    spec.Tables = {t};
    zebtest::TempDir dir;
    const Session database(dir.Write("stored.db", zebtest::BuildImage(spec)), Session::Access::Read);
    const std::optional<StoredRecord> first = ReadStoredRecord(database, "UNIT", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Bytes, live);
    EXPECT_FALSE(first->Deleted);
    const std::optional<StoredRecord> second = ReadStoredRecord(database, "UNIT", 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Bytes, deleted);
    EXPECT_TRUE(second->Deleted);
    EXPECT_FALSE(ReadStoredRecord(database, "UNIT", 2));
    EXPECT_FALSE(ReadStoredRecord(database, "UNIT", -1));
    EXPECT_FALSE(ReadStoredRecord(database, "NONE", 0));
}
