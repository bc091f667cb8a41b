// Reading a whole table as the grid shows it: the texts of every kind, the
// deleted states, tables reached by name, and the bounds on memory and the
// cancel of a load.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>

#include "cells/CellReader.h"
#include "cells/CellSearch.h"
#include "cells/TableCells.h"
#include "cells/TableRows.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "fixture_builder.h"

using namespace zebtable;
using zebtest::Bytes;
using zebtest::DatabaseSpec;
using zebtest::TableSpec;

namespace {

// Five fields packed into 16-byte records so that most start and end inside bytes: TEXT at bits
// 0-31, SIGN 32-43, UNS 44-75, FLT 76-107 and ODD 108-115. Record 0 holds one telling value per
// field, and record 1 is only marked deleted.
TableSpec Kinds() {
    TableSpec t;
    t.Name = "KIND";
    t.RecordSize = 16;
    // Each field is given as type code, name, bit offset and bit count. The expected texts show
    // codes 0, 2, 3 and 4 as string, signed, unsigned and float, and code 9 is expected to be read
    // as unsigned.
    t.Fields = {{0, "TEXT", 0, 32}, {2, "SIGN", 32, 12}, {3, "UNS", 44, 32}, {4, "FLT", 76, 32}, {9, "ODD", 108, 8}};
    Bytes first = zebtest::Record(16), second = zebtest::Record(16);
    first[0] = '$', first[1] = 'X';
    // With all twelve bits set, a 12-bit signed field reads -1, while all 32 bits set in the
    // unsigned field read 4294967295.
    zebtest::SetBits(first, 32, 12, 0xFFF);
    zebtest::SetBits(first, 44, 32, 0xFFFFFFFF);
    zebtest::SetBits(first, 76, 32, 0x3FC00000);  // 1.5
    zebtest::SetBits(first, 108, 8, 200);
    zebtest::MarkDeleted(second);
    t.Records = {first, second};
    return t;
}

// Collects one record's texts field by field, so a whole row is compared in one assertion.
std::vector<std::string> Row(const TableCells &Cells, int Record) {
    std::vector<std::string> row;
    for (int f = 0; f < Cells.FieldCount(); ++f) row.emplace_back(Cells.CellText(f, Record));
    return row;
}

// Each test runs once per image layout, with the parameter setting the spec's Crc flag.
class TableCellsTest : public ::testing::TestWithParam<bool> {
  protected:
    std::string Write(std::vector<TableSpec> Tables) {
        DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = std::move(Tables);
        // Writes the built image into the per-test temporary directory and returns the path the
        // tests open as a Session.
        return dir_.Write("cells.db", zebtest::BuildImage(spec));
    }
    zebtest::TempDir dir_;
};

}  // namespace

TEST_P(TableCellsTest, EveryKindAsTheGridShowsIt) {
    const Session database(Write({Kinds()}), Session::Access::Read);
    const TableCells cells = ReadTableCells(database, 0, {});
    ASSERT_EQ(cells.RecordCount(), 2);
    // A text that starts with the "$" mark is expected in the "$"-hex form: the two bytes '$' and
    // 'X' show as "$2458", the hex of each byte in turn.
    EXPECT_EQ(Row(cells, 0), (std::vector<std::string>{"$2458", "-1", "4294967295", "1.5", "200"}));
    // The deleted record still yields a full row: its zero bytes read as an empty text and zeros,
    // and only IsDeleted tells it apart.
    EXPECT_EQ(Row(cells, 1), (std::vector<std::string>{"", "0", "0", "0", "0"}));
    EXPECT_FALSE(cells.IsDeleted(0));
    EXPECT_TRUE(cells.IsDeleted(1));
    EXPECT_EQ(cells.Table().Name, "KIND");
    EXPECT_EQ(cells.Fields()[2].Kind, FieldKind::Unsigned);
    EXPECT_EQ(cells.Fields()[4].Kind, FieldKind::Unsigned);
}

TEST_P(TableCellsTest, ATableWithoutFieldsHasRecordsAndNoCells) {
    TableSpec bare;
    bare.Name = "BARE";
    // Three 4-byte records with no fields: the record count comes from the table itself, not from
    // any column.
    bare.Records.assign(3, zebtest::Record(4));
    const Session database(Write({bare}), Session::Access::Read);
    const TableCells cells = ReadTableCells(database, 0, {});
    EXPECT_EQ(cells.RecordCount(), 3);
    EXPECT_EQ(cells.FieldCount(), 0);
    // Field 0 does not exist here, yet asking for its text gives an empty string rather than an
    // error.
    EXPECT_EQ(cells.CellText(0, 0), "");
}

// The deleted states are read a block of records at a time with the cells:
// every record's state, whatever the blocks, with fields or without.
TEST_P(TableCellsTest, EveryRecordsDeletedStateInEveryBlock) {
    // 512 MB takes the table in one go, and 60000 bytes forces it through many small blocks. The
    // third case drops the fields, so the deleted states are read with no cells at all.
    const struct {
        bool Fields;
        size_t MemoryLimit;
    } cases[] = {{true, size_t{512} << 20}, {true, 60000}, {false, size_t{512} << 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Fields ? "with fields" : "without fields") + ", memory limit " +
                     std::to_string(c.MemoryLimit));
        TableSpec t = Kinds();
        if (!c.Fields) t.Fields.clear();
        t.Records.clear();
        // Record r is deleted when r % 7 == 3, and the last record is deleted too (1499 % 7 is 1),
        // so a deleted state sits at the very end of the table.
        for (int r = 0; r < 1500; ++r) {
            Bytes record = zebtest::Record(16);
            // UNS holds r, so a cell taken from the wrong record would show another number.
            zebtest::SetBits(record, 44, 32, static_cast<uint64_t>(r));
            zebtest::MarkDeleted(record, r % 7 == 3 || r == 1499);
            t.Records.push_back(record);
        }
        const Session database(Write({t}), Session::Access::Read);
        ReadOptions options;
        options.MemoryLimit = c.MemoryLimit;
        const TableCells cells = ReadTableCells(database, 0, options);
        ASSERT_EQ(cells.RecordCount(), 1500);
        for (int r = 0; r < 1500; ++r) {
            ASSERT_EQ(cells.IsDeleted(r), r % 7 == 3 || r == 1499) << "record " << r;
            if (c.Fields) {
                // Field 2 is UNS, and its text must be the record's own number.
                ASSERT_EQ(cells.CellText(2, r), std::to_string(r)) << "record " << r;
            }
        }
    }
}

// A row reader takes numbers a block of records at a time: each row, read in
// order or out of it, has the texts the cell reader gives cell by cell, in
// both forms.
TEST_P(TableCellsTest, RowsInAnyOrderHaveTheTextsOfTheirCells) {
    TableSpec t = Kinds();
    t.Records.clear();
    uint32_t x = 99;
    for (int r = 0; r < 600; ++r) {
        Bytes record(16);
        // A linear congruential step from a fixed seed gives the same bytes on every run. Each
        // byte is the top eight bits of the next state, so every field sees arbitrary bit
        // patterns.
        for (auto &b : record) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
        t.Records.push_back(record);
    }
    const Session database(Write({t}), Session::Access::Read);
    const TableInfo table = ReadTables(database).front();
    // Rows and cell readers are built with the same form, and each form must agree on its own
    // texts.
    for (const CellReader::Form form : {CellReader::Form::Grid, CellReader::Form::Exact}) {
        TableRows rows(database, table, ".", form);
        ASSERT_EQ(rows.RecordCount(), 600);
        std::vector<CellReader> cells;
        // One CellReader per field serves as the cell-by-cell reference for the row reader.
        for (const FieldInfo &field : rows.Fields()) cells.emplace_back(database, table, field, ".", form);
        std::vector<int> order;
        for (int r = 0; r < 600; ++r) order.push_back(r);
        // After the forward pass, reads jump backward and forward, near both ends and around 256
        // and 512. The row reader must then serve records other than the ones it read just before.
        for (const int r : {599, 0, 300, 257, 256, 255, 511, 512, 1, 598}) order.push_back(r);
        for (const int r : order) {
            rows.Read(r);
            ASSERT_EQ(rows.Record(), r);
            for (size_t f = 0; f < cells.size(); ++f)
                ASSERT_EQ(rows.Text(f), cells[f].Text(r)) << "record " << r << ", field " << f;
        }
    }
}

TEST_P(TableCellsTest, ASecondTableOfOneNameIsReadAsTheLibraryReachesIt) {
    TableSpec first = Kinds(), second = Kinds();
    // The second table gets a third record, so a count of 2 proves that the first table was read.
    second.Records.push_back(zebtest::Record(16));
    const Session database(Write({first, second}), Session::Access::Read);
    const TableCells cells = ReadTableCells(database, 1, {});
    // Calls by name reach the first table: its counts and its rows.
    EXPECT_EQ(cells.Table().Index, 0);
    EXPECT_EQ(cells.RecordCount(), 2);
}

TEST_P(TableCellsTest, ATableBeyondTheMemoryLimitIsRefusedBeforeItIsRead) {
    // A damaged file's header claims tens of thousands of fields over tens of
    // thousands of records: billions of cells.
    TableSpec t;
    t.Name = "HUGE";
    t.RecordSize = 4;
    // 30000 fields over 43525 records make 1,305,750,000 cells. All fields share bits 0-7 of a
    // 4-byte record, so the file itself stays small.
    for (int f = 0; f < 30000; ++f) t.Fields.push_back({3, "F", 0, 8});
    t.Records.assign(43525, zebtest::Record(4));
    const Session database(Write({t}), Session::Access::Read);
    const auto start = std::chrono::steady_clock::now();
    try {
        ReadTableCells(database, 0, {});
        FAIL() << "the table was read";
    } catch (const ActionError &Error) {
        EXPECT_STREQ(Error.what(),
                     "Table HUGE is too large to be shown: its 30000 fields x 43525 records would take "
                     "more than 512 MB.");
    }
    // The time bound checks that the refusal comes from the header's counts, before any cell is
    // read.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_P(TableCellsTest, TextsThatOutgrowTheLimitStopTheLoad) {
    TableSpec t;
    t.Name = "LONG";
    t.RecordSize = 8000;
    // Both fields span bits 0 to 63991 of the same 8000-byte record, 7999 bytes each, so the zero
    // in the last byte lies past them.
    t.Fields = {{0, "A", 0, 8000 * 8 - 8}, {0, "B", 0, 8000 * 8 - 8}};
    Bytes record(8000, 'A');
    record.back() = 0;
    t.Records.assign(400, record);
    const Session database(Write({t}), Session::Access::Read);
    ReadOptions options;
    options.MemoryLimit = size_t{4} << 20;  // the two columns need over 6 MB
    // 400 records x 2 fields x 7999 bytes is 6,399,200 bytes of text, over the 4,194,304 allowed,
    // so the load throws.
    EXPECT_THROW(ReadTableCells(database, 0, options), ActionError);
    options.MemoryLimit = size_t{64} << 20;
    // With 64 MB the same table loads, and the last record's second cell keeps all 7999
    // characters.
    EXPECT_EQ(ReadTableCells(database, 0, options).CellText(1, 399).size(), 7999u);
}

TEST_P(TableCellsTest, ProgressMayCancelTheLoad) {
    TableSpec t = Kinds();
    t.Records.assign(30000, zebtest::Record(16));
    const Session database(Write({t}), Session::Access::Read);
    ReadOptions options;
    uint64_t calls = 0, total = 0;
    // Calls 1 and 2 return true and the third returns false, which stops the load with
    // LoadCancelled; no fourth call happens.
    options.Progress = [&](uint64_t Done, uint64_t Total) {
        EXPECT_LE(Done, Total);
        total = Total;
        return ++calls < 3;
    };
    EXPECT_THROW(ReadTableCells(database, 0, options), LoadCancelled);
    EXPECT_EQ(calls, 3u);
    EXPECT_EQ(total, 30000u * 6);  // the deleted states and five fields
}

TEST_P(TableCellsTest, NoActionOpensAFileAnotherActionHoldsOpen) {
    const std::string path = Write({Kinds()});
    const Session outer(path, Session::Access::Read);
    // A second Session on the same path throws std::logic_error while the read Session lives.
    EXPECT_THROW(Session inner(path, Session::Access::Write), std::logic_error);
    // The outer action still has its database.
    EXPECT_EQ(ReadTableCells(outer, 0, {}).RecordCount(), 2);
    const std::string other = dir_.Write("other.db", zebtest::BuildImage(DatabaseSpec{}));
    // A different file opens for writing alongside it, so the refusal is per path. A file that
    // does not exist throws ActionError instead.
    EXPECT_NO_THROW(Session second(other, Session::Access::Write));
    EXPECT_THROW(Session missing(dir_.File("missing.db"), Session::Access::Write), ActionError);
}

TEST_P(TableCellsTest, FindsInNumbersAsInTheirTexts) {
    // Fields kept as values are searched without their texts where it can:
    // the cells found must be those whose text holds the needle.
    TableSpec t;
    t.Name = "NUMS";
    t.RecordSize = 16;
    // The fields are unsigned 32, signed 16, a float and the unnamed type code 718 over 10 bits.
    t.Fields = {{3, "U", 0, 32}, {2, "S", 32, 16}, {4, "F", 48, 32}, {718, "I", 80, 10}};
    uint32_t x = 7;
    for (int r = 0; r < 3000; ++r) {
        Bytes record = zebtest::Record(16);
        x = x * 1103515245u + 12345u;
        // Every seventh record holds x % 1000, a short number, so whole-cell needles such as "7"
        // or "999" have cells to match.
        zebtest::SetBits(record, 0, 32, r % 7 == 0 ? x % 1000 : x);
        // Bits 8 to 23 of x are taken as a signed 16-bit value and stored in the field's 16 bits,
        // giving negative texts for "-" and "-1" to find.
        zebtest::SetBits(record, 32, 16, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(x >> 8))));
        zebtest::SetBits(record, 48, 32,
                         std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(x % 20000) - 10000) / 8));
        zebtest::SetBits(record, 80, 10, x % 1024);
        t.Records.push_back(record);
    }
    const Session database(Write({t}), Session::Access::Read);
    const TableCells cells = ReadTableCells(database, 0, {});
    for (const std::string needle :
         {"0", "00", "05", "7", "12", "999", "1000", "-1", "-", ".5", "E", "inf", "1234567890"}) {
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(needle + (whole ? " whole" : ""));
            std::vector<CellRef> expected;
            for (int f = 0; f < cells.FieldCount(); ++f)
                for (int r = 0; r < cells.RecordCount(); ++r)
                    if (CellMatches(cells.CellText(f, r), needle, {.WholeCell = whole})) expected.push_back({f, r});
            EXPECT_EQ(FindCells(cells, needle, {.WholeCell = whole}), expected);
        }
    }
}

// Texts are read many records at a time: long ones, whose block of records
// takes several reads, and short ones, plain, in the "$"-hex form or beyond
// ASCII, are in the grid and in every row as the cell reader gives them cell
// by cell.
TEST_P(TableCellsTest, TextsReadManyAtATimeAreTheCellReadersTexts) {
    TableSpec t;
    t.Name = "LONG";
    t.RecordSize = 1000;
    // LONG is 990 bytes, SHRT the 6 bytes after it, and NUM the byte at 996; the record's last 3
    // bytes belong to no field.
    t.Fields = {{0, "LONG", 0, 8 * 990}, {0, "SHRT", 8 * 990, 8 * 6}, {3, "NUM", 8 * 996, 8}};
    uint32_t x = 4242;
    for (int r = 0; r < 300; ++r) {
        Bytes record = zebtest::Record(1000);
        // Every fifth record fills LONG entirely. The others take a pseudo-random length from 0 to
        // 1023, which is clipped to 990 when filling.
        const size_t length = r % 5 == 0 ? 990 : static_cast<size_t>((x = x * 1664525 + 1013904223) >> 22);
        for (size_t i = 0; i < std::min<size_t>(length, 990); ++i) record[i] = static_cast<uint8_t>('a' + (r + i) % 26);
        // Record r gets short text r % 5: one starting with the hex form's mark, plain text,
        // Latin-1 bytes beyond ASCII, an empty text, or one filling all 6 bytes with no zero.
        const char *const shorts[] = {"$1", "plain", "\xe9t\xe9", "", "abcdef"};
        const std::string shrt = shorts[r % 5];
        std::copy(shrt.begin(), shrt.end(), record.begin() + 990);
        record[996] = static_cast<uint8_t>(r);
        t.Records.push_back(record);
    }
    const Session database(Write({t}), Session::Access::Read);
    const TableInfo table = ReadTables(database).front();
    const TableCells cells = ReadTableCells(database, 0, {});
    TableRows rows(database, table, ".", CellReader::Form::Exact);
    std::vector<CellReader> readers;
    // The readers take the default form while the rows use Exact, and the grid, the rows and the
    // readers must give the same text for every cell.
    for (const FieldInfo &field : rows.Fields()) readers.emplace_back(database, table, field, ".");
    ASSERT_EQ(cells.RecordCount(), 300);
    for (int r = 0; r < 300; ++r) {
        rows.Read(r);
        for (size_t f = 0; f < readers.size(); ++f) {
            const std::string want = readers[f].Text(r);
            ASSERT_EQ(cells.CellText(static_cast<int>(f), r), want) << "record " << r << ", field " << f;
            ASSERT_EQ(rows.Text(f), want) << "record " << r << ", field " << f;
        }
    }
    std::string whole;  // record 5's text fills its field, with no zero
    for (size_t i = 0; i < 990; ++i) whole += static_cast<char>('a' + (5 + i) % 26);
    EXPECT_EQ(cells.CellText(0, 5), whole);
    // Record 2's Latin-1 bytes E9, 't', E9 come back as UTF-8.
    EXPECT_EQ(cells.CellText(1, 2), "\xc3\xa9t\xc3\xa9");
}

// Each test runs twice and is named by layout: "Crc" for true, "Sum" for false.
INSTANTIATE_TEST_SUITE_P(Layouts, TableCellsTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });
