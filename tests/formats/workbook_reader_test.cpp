// The workbook reader on workbooks made by hand: every kind of cell record a
// spreadsheet program writes, shared strings split across records, the
// sheet's extent, and damaged files of every kind, which must be refused
// with a reason and never crash.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BiffBuilder.h"
#include "DelimitedTestSupport.h"
#include "RandomAccessInput.h"
#include "formats/Utf8.h"
#include "workbook/read/WorkbookReader.h"
#include "workbook/read/WorkbookStreamReader.h"

namespace zebtest::formats {
namespace {

using zebtable::workbook::WorkbookError;
using zebtable::workbook::WorkbookReader;

// These are the substream kinds passed to Bof, and the id of the CONTINUE record that carries on
// the data of the record before it.
constexpr uint16_t GlobalsKind = 0x0005;
constexpr uint16_t WorksheetKind = 0x0010;
constexpr uint16_t ChartKind = 0x0020;
constexpr uint16_t ContinueId = 0x003C;

// What a read produced: the sheet's name, the rows read before any stop, and the WorkbookError
// message if one was thrown.
struct Sheet {
    std::string Name;
    Rows Read;
    std::string Error;  // the reason reading stopped, if it did
};

// Opens File from memory and reads every row. RowNumber must be 1 after the first row and rise by
// one with each row, and RowCount must equal the number of rows read. A WorkbookError from opening
// or reading ends up in Error, next to whatever rows were read before it.
Sheet ReadWorkbook(const Bytes &File) {
    Sheet sheet;
    try {
        WorkbookReader reader = WorkbookReader::OpenBytes(File);
        sheet.Name = reader.SheetName();
        std::vector<std::string> row;
        while (reader.ReadRow(row)) {
            EXPECT_EQ(reader.RowNumber(), sheet.Read.size() + 1);
            sheet.Read.push_back(row);
        }
        EXPECT_EQ(sheet.Read.size(), reader.RowCount());
    } catch (const WorkbookError &error) {
        sheet.Error = error.what();
    }
    return sheet;
}

// Builds the workbook stream from its parts and wraps it in a compound file, so the reader gets a
// whole file.
Sheet ReadParts(const WorkbookParts &Parts) { return ReadWorkbook(CompoundFile(WorkbookStream(Parts))); }

// RK values: a 30-bit integer, or the high 30 bits of a double; the lowest
// bit divides by 100.
uint32_t RkInteger(int32_t Value, bool Hundredths = false) {
    // The value fills the upper 30 bits, bit 1 marks an integer, and bit 0 asks for division by
    // 100. RkInteger(12345, true) therefore reads as 123.45. A negative value keeps its
    // two's-complement bits, so -7 reads back as -7.
    return (static_cast<uint32_t>(Value) << 2) | 0x02 | (Hundredths ? 0x01 : 0);
}
uint32_t RkDouble(double Value, bool Hundredths = false) {
    // Keeps the double's upper 32 bits with bit 1 clear, marking a double. The result is exact
    // only when the double's lowest 34 bits are zero, as for 1.5 and 12.5. With bit 0 set, 12.5
    // reads as 0.125.
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(Value) >> 32) | (Hundredths ? 0x01 : 0);
}

// One cell placed at row 1, column 2, with the records it needs after it, and the text it must
// read as.
struct CellCase {
    const char *Name;
    std::vector<Record> Records;  // the cell at row 1, column 2, and what it needs after it
    std::string Text;
};

TEST(WorkbookReaderTest, EachKindOfCellReadsAsTheSpreadsheetShowsIt) {
    // The literal 9007199254740993.0 already rounds to the double 9007199254740992, which is what
    // reads back. In the shared FORMULA case, the record between the FORMULA and its STRING is
    // passed over, and the text still comes from the STRING.
    const CellCase cases[] = {
        {"a whole NUMBER", {Number(1, 2, 42)}, "42"},
        {"a negative NUMBER", {Number(1, 2, -1234.5)}, "-1234.5"},
        {"a NUMBER that is not exact in binary", {Number(1, 2, 0.1)}, "0.1"},
        {"a tiny NUMBER", {Number(1, 2, 1e-10)}, "1e-10"},
        {"a large whole NUMBER", {Number(1, 2, 9007199254740993.0)}, "9007199254740992"},
        {"an RK integer", {Rk(1, 2, RkInteger(12345))}, "12345"},
        {"a negative RK integer", {Rk(1, 2, RkInteger(-7))}, "-7"},
        {"an RK integer in hundredths", {Rk(1, 2, RkInteger(12345, true))}, "123.45"},
        {"an RK double", {Rk(1, 2, RkDouble(1.5))}, "1.5"},
        {"an RK double in hundredths", {Rk(1, 2, RkDouble(12.5, true))}, "0.125"},
        {"a BOOLERR true", {BoolErr(1, 2, 1, false)}, "TRUE"},
        {"a BOOLERR false", {BoolErr(1, 2, 0, false)}, "FALSE"},
        {"a BOOLERR error", {BoolErr(1, 2, 0x07, true)}, "#DIV/0!"},
        {"a BOOLERR #N/A", {BoolErr(1, 2, 0x2A, true)}, "#N/A"},
        {"a FORMULA's number", {Formula(1, 2, NumberResult(3.25))}, "3.25"},
        {"a FORMULA's boolean", {Formula(1, 2, SpecialResult(1, 1))}, "TRUE"},
        {"a FORMULA's error", {Formula(1, 2, SpecialResult(2, 0x17))}, "#REF!"},
        {"a FORMULA's empty text", {Formula(1, 2, SpecialResult(3))}, ""},
        {"a FORMULA's text", {Formula(1, 2, SpecialResult(0)), StringResult("total")}, "total"},
        {"a shared FORMULA's text",
         {Formula(1, 2, SpecialResult(0)), Record{0x04BC, Bytes(10, 0)}, StringResult("caf\xC3\xA9")},
         "caf\xC3\xA9"},
        {"a LABEL of one-byte characters",
         {Label(1, 2,
                "Stra\xC3\x9F"
                "e \xC3\xBF")},
         "Stra\xC3\x9F"
         "e \xC3\xBF"},
        {"a LABEL of UTF-16", {Label(1, 2, "\xE6\x97\xA5 \xF0\x9F\x98\x80")}, "\xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"a LABELSST", {LabelSst(1, 2, 1)}, "\xCE\x94\xCE\xB5"},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case gets the same two-string table, so LABELSST index 1 picks the second string.
        WorkbookParts parts{.Globals = {Sst({"zero", "\xCE\x94\xCE\xB5"})}, .Sheet = c.Records};
        const Sheet sheet = ReadParts(parts);
        ASSERT_EQ(sheet.Error, "");
        ASSERT_EQ(sheet.Read.size(), 2u);
        // Rows and columns count from 0, so a cell at row 1, column 2 gives two rows of three
        // columns. Every other cell reads as "".
        const Rows expected{{"", "", ""}, {"", "", c.Text}};
        EXPECT_EQ(sheet.Read, expected) << Show(sheet.Read);
    }
}

// Rows run to the last row holding a value, and every row is as wide as the widest one. Blank
// cells, alone or in MULBLANK, add neither rows nor columns. So the blank at row 0 column 9, the
// blanks in row 2 and the blank in row 5 add nothing, and row 3's column 4 sets the width to 5. A
// row's cells may come in any column order, and a later value at the same place replaces the
// earlier one.
TEST(WorkbookReaderTest, RowsRunToTheLastValueAndColumnsToTheWidestRow) {
    const WorkbookParts parts{
        .Sheet =
            {
                Blank(0, 9),  // formats only: no value, no extent
                MulRk(0, 1, {RkInteger(1), RkInteger(2), RkInteger(3)}),
                Number(0, 0, 0.5),  // columns of a row in any order
                MulBlank(2, 0, 6),
                Number(3, 4, 7),
                Number(3, 4, 8),  // the later cell at a place wins
                Label(3, 0, "x"),
                Blank(5, 0),
            },
        .SheetName = "Monsters \xCE\xB1",
    };
    const Sheet sheet = ReadParts(parts);
    ASSERT_EQ(sheet.Error, "");
    EXPECT_EQ(sheet.Name, "Monsters \xCE\xB1");
    const Rows expected{
        {"0.5", "1", "2", "3", ""},
        {"", "", "", "", ""},
        {"", "", "", "", ""},
        {"x", "", "", "", "8"},
    };
    EXPECT_EQ(sheet.Read, expected) << Show(sheet.Read);

    // A sheet with no cells, or with only blanks, reads as no rows at all.
    EXPECT_EQ(ReadParts({.Sheet = {}}).Read, Rows{});
    EXPECT_EQ(ReadParts({.Sheet = {Blank(3, 3), MulBlank(4, 0, 2)}}).Read, Rows{});
}

// The worksheet named "Data" is read, not the chart sheet's entry. Inside the worksheet, a chart
// holding a nested chart is skipped up to its matching EOF. So its cell at row 5, column 5 adds
// neither rows nor columns, and the cell after both EOFs is read as row 1.
TEST(WorkbookReaderTest, EmbeddedSubstreamsAndOtherSheetsArePassedOver) {
    // A chart sheet's entry comes first and points nowhere; the worksheet
    // holds a chart with cells of its own.
    const Record chartSheet{0x0085, Join({U32(0xFFFFFF), U8(0), U8(2), U8(5), U8(0), Bytes{'C', 'h', 'a', 'r', 't'}})};
    const WorkbookParts parts{
        .Globals = {chartSheet},
        .Sheet = {Number(0, 0, 1), Bof(ChartKind), Number(5, 5, 2), Bof(ChartKind), Eof(), Eof(), Number(1, 0, 3)},
        .SheetName = "Data",
    };
    const Sheet sheet = ReadParts(parts);
    ASSERT_EQ(sheet.Error, "");
    EXPECT_EQ(sheet.Name, "Data");
    EXPECT_EQ(sheet.Read, (Rows{{"1"}, {"3"}})) << Show(sheet.Read);
}

// A shared string table as another program may split it: a string whose
// characters go on in a CONTINUE record in the other width, a string whose
// header starts a record, and formatting runs and phonetic data that cross
// record boundaries.
TEST(WorkbookReaderTest, SharedStringsGoOnAcrossContinueRecords) {
    const Record sst{0x00FC, Join({U32(4), U32(4),
                                   // "Hello, world" as 5 one-byte characters here...
                                   U16(12), U8(0), Bytes{'H', 'e', 'l', 'l', 'o'}})};
    // A CONTINUE record that carries on a string's characters starts with its own option byte,
    // here 1 for UTF-16, so one string can switch width partway through. The 5 one-byte and 7
    // two-byte characters make up the announced 12.
    const Record first{ContinueId, Join({U8(1),  // ...and 7 UTF-16 ones there
                                         U16(','), U16(' '), U16(0x4E16), U16('o'), U16('r'), U16('l'), U16('d'),
                                         // a rich string with 2 runs: count, options, run count
                                         U16(3), U8(0x08)})};
    // This record begins inside a string header, at the run count, so it has no option byte. The
    // two 4-byte runs after "abc", and the phonetic bytes after "z", are skipped and never reach
    // the text.
    const Record second{ContinueId, Join({U16(2), Bytes{'a', 'b', 'c'}, U32(0), U32(0x00010002),
                                          // phonetic data of 6 bytes, split; then an empty string's count
                                          U16(1), U8(0x04), U32(6), Bytes{'z'}, Bytes{1, 2, 3}})};
    // The last 3 of the 6 phonetic bytes open this record and are skipped too. The fourth string,
    // an empty one, follows them.
    const Record third{ContinueId, Join({Bytes{4, 5, 6}, U16(0), U8(0)})};
    const WorkbookParts parts{.Globals = {sst, first, second, third},
                              .Sheet = {LabelSst(0, 0, 0), LabelSst(0, 1, 1), LabelSst(0, 2, 2), LabelSst(0, 3, 3)}};
    const Sheet sheet = ReadParts(parts);
    ASSERT_EQ(sheet.Error, "");
    EXPECT_EQ(sheet.Read, (Rows{{"Hello, \xE4\xB8\x96orld", "abc", "z", ""}})) << Show(sheet.Read);
}

TEST(WorkbookReaderTest, UnpairedSurrogatesReadAsReplacementCharacters) {
    // A label record at row 0, column 0 holds 4 UTF-16 units: a high surrogate before 'a', a lone
    // low surrogate, and a high surrogate at the very end. Each of the three unpaired units reads
    // as one replacement character, and 'a' passes through.
    const Record label{0x0204,
                       Join({U16(0), U16(0), U16(15), U16(4), U8(1), U16(0xD83D), U16('a'), U16(0xDE00), U16(0xD83D)})};
    const Sheet sheet = ReadParts({.Sheet = {label}});
    ASSERT_EQ(sheet.Error, "");
    EXPECT_EQ(sheet.Read, (Rows{{"\xEF\xBF\xBD"
                                 "a\xEF\xBF\xBD\xEF\xBF\xBD"}}));
}

// A damaged stream, and the part of the refusal message it must produce.
struct DamageCase {
    const char *Name;
    Bytes Stream;
    std::string Reason;  // part of the message
};

// Returns the stream as built. In the cases that use it, the damage lies in the parts they pass.
Bytes Damaged(const WorkbookParts &Parts) { return WorkbookStream(Parts); }

TEST(WorkbookReaderTest, DamagedStreamsAreRefusedWithAReason) {
    const Bytes good = WorkbookStream({.Sheet = {Number(0, 0, 1)}});
    Bytes cutRecord = good;
    // The stream ends with the sheet's 4-byte EOF header. Cutting 3 bytes leaves the first of
    // them, so the NUMBER before it stays whole and the stream ends before the EOF.
    cutRecord.resize(cutRecord.size() - 3);  // into the EOF header: the NUMBER is whole
    Bytes longRecord = good;
    // Before the final 4-byte EOF comes the 18-byte NUMBER record: 4 header bytes and 14 data
    // bytes. Its byte 2 is the low byte of the length, so 0x40 claims 64 bytes where far fewer
    // remain.
    longRecord[longRecord.size() - 4 - 18 + 2] = 0x40;  // the NUMBER claims 64 bytes

    // Each case breaks one rule the reader checks: the stream's start, version and substream
    // order, encryption, the globals' contents, the sheet's BOF and EOF, record lengths, strings
    // that span CONTINUE records, cell sizes and places, value kinds and codes, and row order.
    // Only part of each message is matched.
    const DamageCase cases[] = {
        {"no BOF first", RecordBytes({Eof()}), "does not start with a BOF record"},
        {"an Excel 5 stream", RecordBytes({Bof(GlobalsKind, 0x0500), Eof()}), "before 97 (BIFF version 5)"},
        {"a sheet before the globals", RecordBytes({Bof(WorksheetKind), Eof()}), "globals do not come first"},
        {"encrypted", Damaged({.Globals = {{0x002F, Bytes(6, 0)}}}), "protected by a password"},
        {"no worksheet", RecordBytes({Bof(GlobalsKind), Eof()}), "has no worksheet"},
        {"globals without their EOF", RecordBytes({Bof(GlobalsKind), Sst({})}), "globals have no EOF record"},
        {"a second SST", Damaged({.Globals = {Sst({}), Sst({})}}), "second shared string table"},
        {"a BOF inside the globals", Damaged({.Globals = {Bof(GlobalsKind)}}), "substream starts inside"},
        {"the sheet's EOF missing", Damaged({.Sheet = {Bof(WorksheetKind), Number(0, 0, 1)}, .SheetBofAndEof = false}),
         "before its sheet's EOF record"},
        {"the sheet's BOF missing", Damaged({.Sheet = {Number(0, 0, 1), Eof()}, .SheetBofAndEof = false}),
         "no BOF record is there"},
        {"a chart where the worksheet should be", Damaged({.Sheet = {Bof(ChartKind), Eof()}, .SheetBofAndEof = false}),
         "not an Excel 97-2003 worksheet (version 0x0600, kind 0x0020)"},
        {"a chart that never ends", Damaged({.Sheet = {Bof(ChartKind), Number(0, 0, 1)}}), "before its sheet's EOF"},
        {"a record cut by the end", cutRecord, "before its sheet's EOF"},
        {"a record longer than the stream", longRecord, "64 bytes of data run past the end of the stream"},
        {"a LABELSST beyond the table", Damaged({.Globals = {Sst({"a", "b"})}, .Sheet = {LabelSst(0, 0, 2)}}),
         "refers to shared string 2, but the table holds 2"},
        {"a LABELSST without a table", Damaged({.Sheet = {LabelSst(0, 0, 0)}}), "the table holds 0"},
        {"an SST announcing more strings than it holds",
         Damaged({.Globals = {{0x00FC, Join({U32(3), U32(3), BiffString("one")})}}}), "no CONTINUE record follows"},
        {"a UTF-16 character split between records",
         Damaged({.Globals = {{0x00FC, Join({U32(1), U32(1), U16(2), U8(1), U16(0x3B1), U8(0xB2)})},
                              {ContinueId, Join({U8(1), U8(0x03)})}}}),
         "split between this record and the next"},
        {"a column beyond the sheet", Damaged({.Sheet = {Number(0, 256, 1)}}), "column 256 is beyond the sheet's 256"},
        {"a short NUMBER", Damaged({.Sheet = {{0x0203, Bytes(13, 0)}}}), "13 bytes long; a cell of its kind takes 14"},
        {"a short LABELSST", Damaged({.Sheet = {{0x00FD, Bytes(9, 0)}}}), "takes 10"},
        {"a short RK", Damaged({.Sheet = {{0x027E, Bytes(4, 0)}}}), "takes 10"},
        {"a short BOOLERR", Damaged({.Sheet = {{0x0205, Bytes(7, 0)}}}), "takes 8"},
        {"a short FORMULA", Damaged({.Sheet = {{0x0006, Bytes(21, 0)}}}), "takes 22"},
        {"a LABEL cut short",
         Damaged({.Sheet = {{0x0204, Join({U16(0), U16(0), U16(15), U16(5), U8(0), Bytes{'a'}})}}}),
         "no CONTINUE record follows"},
        {"a MULRK of odd length", Damaged({.Sheet = {{0x00BD, Bytes(13, 0)}}}), "not that of a list of RK values"},
        {"a MULRK whose last column disagrees",
         Damaged({.Sheet = {{0x00BD, Join({U16(0), U16(1), U16(15), U32(2), U16(15), U32(6), U16(3)})}}}),
         "2 values from column 1 do not end at its last column 3"},
        {"a MULRK past the last column", Damaged({.Sheet = {MulRk(0, 255, {2, 6})}}), "inside the sheet's 256"},
        {"a BOOLERR of an unknown kind", Damaged({.Sheet = {{0x0205, Join({Bytes(6, 0), U8(1), U8(2)})}}}),
         "kind 0x02 is neither a boolean nor an error"},
        {"an unknown error code", Damaged({.Sheet = {BoolErr(0, 0, 0x99, true)}}), "error code 0x99"},
        {"a FORMULA result of an unknown kind", Damaged({.Sheet = {Formula(0, 0, SpecialResult(9))}}),
         "unknown kind 0x09"},
        {"a FORMULA's unknown error code", Damaged({.Sheet = {Formula(0, 0, SpecialResult(2, 0x55))}}),
         "error code 0x55"},
        {"a FORMULA's text without its STRING", Damaged({.Sheet = {Formula(0, 0, SpecialResult(0)), Number(0, 1, 1)}}),
         "stands where the STRING record"},
        {"rows out of order", Damaged({.Sheet = {Number(4, 0, 1), Number(2, 0, 1)}}),
         "its cell in row 3 comes after cells of row 5; cells out of row order cannot be read"},
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each damaged stream is wrapped in a compound file, so the damage reaches the reader
        // inside a whole file.
        const Sheet sheet = ReadWorkbook(CompoundFile(c.Stream));
        EXPECT_NE(sheet.Error.find(c.Reason), std::string::npos) << sheet.Error;
    }
}

TEST(WorkbookReaderTest, AReasonNamesTheRecordAndItsOffset) {
    const Bytes stream = WorkbookStream({.Globals = {Sst({"a"})}, .Sheet = {Number(0, 0, 1), LabelSst(0, 1, 7)}});
    // The stream ends with the 4-byte EOF, and before it the LABELSST's 4 header and 10 data
    // bytes. The offset in the message therefore counts from the start of the workbook stream, not
    // of the compound file.
    const size_t offset = stream.size() - 4 - (4 + 10);  // the LABELSST before the sheet's EOF
    // The whole message is matched: a fixed prefix, the record's name and offset, then the reason.
    // Index 7 is checked against a table holding 1 string.
    EXPECT_EQ(ReadWorkbook(CompoundFile(stream)).Error, "The workbook is damaged: LABELSST record at offset " +
                                                            std::to_string(offset) +
                                                            ": it refers to shared string 7, but the table holds 1.");
}

// Plain text and an empty file only get the general prefix checked. A compound file is searched
// for its stream by name, and the name "Book" is reported as an Excel 5.0/95 workbook. "WORKBOOK"
// in capitals is still found, and is refused only for its content.
TEST(WorkbookReaderTest, FilesThatAreNotWorkbooksAreRefused) {
    const Bytes text{'a', ',', 'b', '\n'};
    const struct {
        const char *Name;
        Bytes File;
        std::string Reason;
    } cases[] = {
        {"CSV text", text, "The file is not an Excel 97-2003 workbook: "},
        {"an empty file", {}, "The file is not an Excel 97-2003 workbook: "},
        {"a compound file of another kind", CompoundFile(text, "Contents"), "holds no workbook stream"},
        {"an Excel 5 workbook", CompoundFile(text, "Book"), "Excel 5.0/95 workbook"},
        {"a stream named in capitals", CompoundFile(text, "WORKBOOK"), "does not start with a BOF record"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The message after << is evaluated only when the check fails, so ReadWorkbook runs a
        // second time just to show the error.
        EXPECT_NE(ReadWorkbook(c.File).Error.find(c.Reason), std::string::npos) << ReadWorkbook(c.File).Error;
    }
    try {
        // A path inside a directory that does not exist must throw WorkbookError, and its message
        // must quote the whole path.
        WorkbookReader::OpenFile(::testing::TempDir() + "/no such folder/book.xls");
        FAIL() << "a missing file was opened";
    } catch (const WorkbookError &error) {
        EXPECT_NE(
            std::string(error.what()).find("Cannot open \"" + ::testing::TempDir() + "/no such folder/book.xls\""),
            std::string::npos)
            << error.what();
    }
}

// Every cut and every changed byte of a stream with every kind of cell
// either reads, with rows of the announced width in valid UTF-8, or is
// refused with WorkbookError; nothing else, and no crash (the asan build
// watches every read).
TEST(WorkbookReaderTest, EveryTruncationAndChangedByteIsReadOrRefused) {
    // One stream holding every cell record kind the reader handles, plus a string table, so the
    // damage below lands in each kind of record.
    const Bytes stream = WorkbookStream({
        .Globals = {Sst({"one", "\xCE\xB4\xCE\xCF\x8F"})},
        .Sheet = {LabelSst(0, 0, 0), LabelSst(0, 1, 1), Label(0, 2, "lab\xC3\xA9l"), Number(1, 0, 2.5),
                  Rk(1, 1, RkInteger(7)), MulRk(1, 2, {RkInteger(1), RkDouble(2.5)}), BoolErr(2, 0, 1, false),
                  BoolErr(2, 1, 0x0F, true), Formula(2, 2, SpecialResult(0)), StringResult("s"),
                  Formula(2, 3, NumberResult(1)), Blank(3, 0), MulBlank(3, 1, 2)},
    });
    // Reads the bare workbook stream with WorkbookStreamReader over memory input, with no compound
    // file around it. Any WorkbookError is accepted as a refusal. A stream that reads must report
    // at most 256 columns, give rows exactly ColumnCount wide in valid UTF-8, and give as many
    // rows as RowCount. A failing ASSERT returns from the lambda only, so the loops go on.
    auto check = [](const Bytes &Stream, const std::string &What) {
        zebtable::compound::MemoryInput source(Stream);
        try {
            zebtable::workbook::WorkbookStreamReader reader(source);
            ASSERT_LE(reader.ColumnCount(), 256u) << What;
            std::vector<std::string> row;
            size_t rows = 0;
            while (reader.ReadRow(row)) {
                ++rows;
                ASSERT_EQ(row.size(), reader.ColumnCount()) << What;
                for (const std::string &text : row) {
                    ASSERT_EQ(zebtable::formats::FindInvalidUtf8(text), std::string::npos) << What;
                }
            }
            ASSERT_EQ(rows, reader.RowCount()) << What;
        } catch (const WorkbookError &) {}
    };
    // Every prefix of the stream is read, from the empty one to one byte short of the whole.
    for (size_t length = 0; length < stream.size(); ++length) {
        check(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length)),
              "cut at " + std::to_string(length));
    }
    for (size_t at = 0; at < stream.size(); ++at) {
        // Each byte in turn is set to 0x00, to 0xFF, and to itself with the top bit flipped. That
        // gives three changed streams for each byte position.
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, static_cast<uint8_t>(stream[at] ^ 0x80)}) {
            Bytes changed = stream;
            changed[at] = value;
            check(changed, "byte " + std::to_string(at) + " set to " + std::to_string(value));
        }
    }
}

}  // namespace
}  // namespace zebtest::formats
