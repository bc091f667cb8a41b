// The CSV and TSV reader: rows and their line numbers, faults with their
// positions, and the limits on hostile text. Every case is read from memory
// and through streams that hand over a few bytes at a time, which must agree
// byte for byte: a quote, a CRLF or a UTF-8 character split between two reads
// reads as if it were whole.
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DelimitedTestSupport.h"
#include "formats/DelimitedReader.h"

namespace zebtest::formats {
namespace {

using namespace zebtable::formats;
using namespace std::string_literals;

constexpr auto Csv = DelimitedFormat::Csv;
constexpr auto Tsv = DelimitedFormat::Tsv;

// Stream reads of these sizes, beside the reading from memory.
constexpr size_t BufferSizes[] = {1, 2, 3, 5, 64 * 1024};

// Reads Text every way and checks that all agree; returns the memory reading.
ReadOutcome ReadEveryWay(std::string_view Text, DelimitedFormat Format, DelimitedLimits Limits = {}) {
    // The memory reading is the reference. Each stream size must equal it in every field of
    // ReadOutcome: rows, lines and error alike. Sizes 1 to 5 cut quotes, CRLF pairs and multi-byte
    // characters at different offsets, and 64 KiB takes each of these texts in one read.
    const ReadOutcome fromMemory = ReadText(Text, Format, 0, Limits);
    for (const size_t size : BufferSizes) {
        // Names the buffer size in any failure raised inside the loop.
        SCOPED_TRACE("stream read " + std::to_string(size) + " bytes at a time");
        EXPECT_EQ(ReadText(Text, Format, size, Limits), fromMemory);
    }
    return fromMemory;
}

// A text that must read without error, with its rows and the line each row starts on.
struct RowsCase {
    const char *Name;
    DelimitedFormat Format;
    std::string Text;
    Rows Expected;
    std::vector<uint64_t> Lines;
};

TEST(DelimitedReaderTest, ReadsRowsAndTheLinesTheyStartOn) {
    const RowsCase cases[] = {
        {.Name = "rows ended by LF",
         .Format = Csv,
         .Text = "a,b\nc,d\n",
         .Expected = {{"a", "b"}, {"c", "d"}},
         .Lines = {1, 2}},
        {.Name = "CRLF, a lone CR and LF mixed",
         .Format = Csv,
         .Text = "a\r\nb\rc\nd",
         .Expected = {{"a"}, {"b"}, {"c"}, {"d"}},
         .Lines = {1, 2, 3, 4}},
        {.Name = "CR CR LF is an empty row between",
         .Format = Csv,
         .Text = "a\r\r\nb\r\n",
         .Expected = {{"a"}, {""}, {"b"}},
         .Lines = {1, 2, 3}},
        {.Name = "no line break at the end", .Format = Csv, .Text = "a,b", .Expected = {{"a", "b"}}, .Lines = {1}},
        {.Name = "an empty text has no rows", .Format = Csv, .Text = "", .Expected = {}, .Lines = {}},
        {.Name = "a lone line break is one empty row", .Format = Csv, .Text = "\r\n", .Expected = {{""}}, .Lines = {1}},
        {.Name = "empty lines in the middle",
         .Format = Csv,
         .Text = "a\n\n\nb\n",
         .Expected = {{"a"}, {""}, {""}, {"b"}},
         .Lines = {1, 2, 3, 4}},
        {.Name = "an empty line before the final break",
         .Format = Csv,
         .Text = "a\n\n",
         .Expected = {{"a"}, {""}},
         .Lines = {1, 2}},
        {.Name = "empty fields at either end",
         .Format = Csv,
         .Text = ",a,\n,\n,",
         .Expected = {{"", "a", ""}, {"", ""}, {"", ""}},
         .Lines = {1, 2, 3}},
        {.Name = "quoted fields hold separators, quotes and line breaks as they are",
         .Format = Csv,
         .Text = "\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\",\"p\rq\",\"\"\nnext\n",
         .Expected = {{"a,b", "say \"hi\"", "x\r\ny", "p\rq", ""}, {"next"}},
         .Lines = {1, 4}},
        {.Name = "a quoted field opens only at the start of a field",
         .Format = Csv,
         .Text = "a\"b,5\" disk, \"x\" ,\"\"\"\"\n",
         .Expected = {{"a\"b", "5\" disk", " \"x\" ", "\""}},
         .Lines = {1}},
        {.Name = "a quoted field at the end of the text",
         .Format = Csv,
         .Text = "a,\"b\nc\"",
         .Expected = {{"a", "b\nc"}},
         .Lines = {1}},
        {.Name = "a byte-order mark at the start is skipped",
         .Format = Csv,
         .Text = "\xEF\xBB\xBF"
                 "a,b\n",
         .Expected = {{"a", "b"}},
         .Lines = {1}},
        {.Name = "a byte-order mark alone is no row",
         .Format = Csv,
         .Text = "\xEF\xBB\xBF",
         .Expected = {},
         .Lines = {}},
        {.Name = "a byte-order mark after the start is text",
         .Format = Csv,
         .Text = "a\n\xEF\xBB\xBF"
                 "b\n",
         .Expected = {{"a"},
                      {"\xEF\xBB\xBF"
                       "b"}},
         .Lines = {1, 2}},
        {.Name = "a byte-order mark before a quote",
         .Format = Csv,
         .Text = "\xEF\xBB\xBF\"a,b\"",
         .Expected = {{"a,b"}},
         .Lines = {1}},
        {.Name = "UTF-8 of every length and a NUL byte",
         .Format = Csv,
         .Text = "caf\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC,\xF0\x9F\x98\x80,a\0b\n"s,
         .Expected = {{"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80", "a\0b"s}},
         .Lines = {1}},
        {.Name = "TSV separates by tabs; commas are text",
         .Format = Tsv,
         .Text = "a,b\tc\t\n\td\n",
         .Expected = {{"a,b", "c", ""}, {"", "d"}},
         .Lines = {1, 2}},
        {.Name = "TSV as spreadsheets copy cells with tabs, breaks and quotes",
         .Format = Tsv,
         .Text = "\"a\tb\"\t\"line\nbreak\"\t\"say \"\"hi\"\"\"\r\n12\" ruler\tplain\r\n",
         .Expected = {{"a\tb", "line\nbreak", "say \"hi\""}, {"12\" ruler", "plain"}},
         .Lines = {1, 3}},
        {.Name = "CSV keeps tabs as text",
         .Format = Csv,
         .Text = "a\tb,c\n",
         .Expected = {{"a\tb", "c"}},
         .Lines = {1}},
    };
    // Each case is read from memory and at every stream size before its rows and lines are
    // compared.
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const ReadOutcome outcome = ReadEveryWay(c.Text, c.Format);
        // A failed read shows its reason.
        EXPECT_FALSE(outcome.Failed) << outcome.ErrorReason;
        EXPECT_EQ(outcome.Read, c.Expected) << Show(outcome.Read);
        EXPECT_EQ(outcome.Lines, c.Lines);
    }
}

// A text that must fail: where it fails, a piece of the reason, and how many rows came out first.
struct FaultCase {
    const char *Name;
    DelimitedFormat Format;
    std::string Text;
    uint64_t Line;
    uint64_t Column;
    std::string Reason;  // part of the reason
    size_t RowsBefore;   // rows read before the fault
};

// Columns count characters from 1, and a fault is placed where it starts. In a,"b"c,d the c is
// column 6, after a, the comma, the quote, b and the closing quote. A missing closing quote is
// placed at the opening quote.
TEST(DelimitedReaderTest, FaultsAreReportedWhereTheyAre) {
    // A bad UTF-8 sequence is placed at the column where its character starts, while the reason
    // names the byte that cannot stand there. For example, the comma's 0x2C cuts a three-byte
    // character short at column 2. In the counting case, the two- and three-byte characters are
    // columns 1 and 2, the comma 3, the quote 4, the four-byte character 5, the quote 6 and x 7.
    const FaultCase cases[] = {
        {.Name = "a quoted field without its closing quote, where it opens",
         .Format = Csv,
         .Text = "a\nb,\"x\r\ny\nz",
         .Line = 2,
         .Column = 3,
         .Reason = "no closing quote",
         .RowsBefore = 1},
        {.Name = "text after a closing quote",
         .Format = Csv,
         .Text = "a,\"b\"c,d\n",
         .Line = 1,
         .Column = 6,
         .Reason = "'c' after the closing quote",
         .RowsBefore = 0},
        {.Name = "a space after a closing quote",
         .Format = Tsv,
         .Text = "x\n\"b\" \tc\n",
         .Line = 2,
         .Column = 4,
         .Reason = "after the closing quote",
         .RowsBefore = 1},
        {.Name = "the column counts characters, not bytes",
         .Format = Csv,
         .Text = "\xC3\xA9\xE6\x97\xA5,\"\xF0\x9F\x98\x80\"x",
         .Line = 1,
         .Column = 7,
         .Reason = "'x' after the closing quote",
         .RowsBefore = 0},
        {.Name = "lines inside a quoted field count",
         .Format = Csv,
         .Text = "\"a\r\nb\rc\n\"x",
         .Line = 4,
         .Column = 2,
         .Reason = "'x' after",
         .RowsBefore = 0},
        {.Name = "a lone continuation byte",
         .Format = Csv,
         .Text = "ab\x80",
         .Line = 1,
         .Column = 3,
         .Reason = "not valid UTF-8 here (byte 0x80)",
         .RowsBefore = 0},
        {.Name = "an overlong form",
         .Format = Csv,
         .Text = "\xC0\xAF",
         .Line = 1,
         .Column = 1,
         .Reason = "byte 0xC0",
         .RowsBefore = 0},
        {.Name = "an overlong three-byte form",
         .Format = Csv,
         .Text = "a,\xE0\x80\xAF",
         .Line = 1,
         .Column = 3,
         .Reason = "byte 0x80",
         .RowsBefore = 0},
        {.Name = "a surrogate",
         .Format = Csv,
         .Text = "\"\xED\xA0\x80\"",
         .Line = 1,
         .Column = 2,
         .Reason = "byte 0xA0",
         .RowsBefore = 0},
        {.Name = "beyond U+10FFFF",
         .Format = Tsv,
         .Text = "\xF4\x90\x80\x80",
         .Line = 1,
         .Column = 1,
         .Reason = "byte 0x90",
         .RowsBefore = 0},
        {.Name = "a byte that never starts a character",
         .Format = Tsv,
         .Text = "a\n\t\xF5",
         .Line = 2,
         .Column = 2,
         .Reason = "byte 0xF5",
         .RowsBefore = 1},
        {.Name = "a character cut by a separator",
         .Format = Csv,
         .Text = "x\xE6\x97,y",
         .Line = 1,
         .Column = 2,
         .Reason = "byte 0x2C",
         .RowsBefore = 0},
        {.Name = "a character cut by the end of the text",
         .Format = Csv,
         .Text = "ok\n\"\xF0\x9F\x98",
         .Line = 2,
         .Column = 2,
         .Reason = "ends inside a UTF-8 character",
         .RowsBefore = 1},
        {.Name = "a byte-order mark cut short",
         .Format = Csv,
         .Text = "\xEF\xBB",
         .Line = 1,
         .Column = 1,
         .Reason = "ends inside a UTF-8 character",
         .RowsBefore = 0},
    };
    // ASSERT_TRUE returns from the whole test on a text that read without error, since the error
    // fields checked next would mean nothing.
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const ReadOutcome outcome = ReadEveryWay(c.Text, c.Format);
        ASSERT_TRUE(outcome.Failed) << Show(outcome.Read);
        EXPECT_EQ(outcome.ErrorLine, c.Line);
        EXPECT_EQ(outcome.ErrorColumn, c.Column);
        // The reason is matched as a substring.
        EXPECT_NE(outcome.ErrorReason.find(c.Reason), std::string::npos) << outcome.ErrorReason;
        // Rows completed before the fault are kept.
        EXPECT_EQ(outcome.Read.size(), c.RowsBefore);
    }
}

TEST(DelimitedReaderTest, TheMessageSaysWhereAndWhatAndEveryLaterCallRepeatsIt) {
    // After row a, the second row opens a quote that never closes. Both later calls must throw the
    // same line, column and reason, so a reader stays failed instead of going on past the fault.
    DelimitedReader reader(std::string_view("a\n\"b"), Csv);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.ReadRow(fields));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            reader.ReadRow(fields);
            FAIL() << "an unterminated field was read";
        } catch (const DelimitedError &error) {
            EXPECT_STREQ(error.what(), "line 2, column 1: the quoted field that opens here has no closing quote");
        }
    }
}

// Fitting cases leave the position and reason at their defaults.
struct LimitCase {
    const char *Name;
    std::string Text;
    bool Fits;
    uint64_t Line = 0, Column = 0;  // of the refused field
    std::string Reason = "";
};

TEST(DelimitedReaderTest, FieldsAndRowsBeyondTheLimitsAreRefused) {
    // At these limits a row's size is the sum of its field bytes, without separators. abcd,efgh,ij
    // is 4 + 4 + 2 = 10 and fits, while abcd,efgh,ijk is 11 and is refused at column 11, where the
    // field that crosses the limit starts.
    const DelimitedLimits limits{.MaxFieldBytes = 4, .MaxFieldsPerRow = 3, .MaxRowBytes = 10};
    // An oversized field is placed where it starts: cdefg at column 4, or a quoted field at its
    // opening quote even when it spans lines. A doubled quote counts as the one byte it yields, so
    // a"bc is 4 bytes. Too many fields is placed at the first extra field: d at column 7, or the
    // fourth empty field, after three commas, at column 4.
    const LimitCase cases[] = {
        {.Name = "fields and rows at the limits", .Text = "abcd,efgh,ij\n,,\n", .Fits = true},
        {.Name = "a doubled quote counts once", .Text = "\"a\"\"bc\"\n", .Fits = true},
        {.Name = "a field one byte over",
         .Text = "ok\nab,cdefg\n",
         .Fits = false,
         .Line = 2,
         .Column = 4,
         .Reason = "longer than 4 bytes"},
        {.Name = "a quoted field over, across lines",
         .Text = "\"ab\ncde\"",
         .Fits = false,
         .Line = 1,
         .Column = 1,
         .Reason = "longer than 4 bytes"},
        {.Name = "one field too many",
         .Text = "a,b,c,d\n",
         .Fits = false,
         .Line = 1,
         .Column = 7,
         .Reason = "more than 3 fields"},
        {.Name = "empty fields count too",
         .Text = "x\n,,,\n",
         .Fits = false,
         .Line = 2,
         .Column = 4,
         .Reason = "more than 3 fields"},
        {.Name = "a row one byte over",
         .Text = "abcd,efgh,ijk\n",
         .Fits = false,
         .Line = 1,
         .Column = 11,
         .Reason = "row is longer than 10 bytes"},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case is CSV under the same limits, read every way.
        const ReadOutcome outcome = ReadEveryWay(c.Text, Csv, limits);
        EXPECT_EQ(outcome.Failed, !c.Fits) << outcome.ErrorReason;
        if (c.Fits) continue;
        EXPECT_EQ(outcome.ErrorLine, c.Line);
        EXPECT_EQ(outcome.ErrorColumn, c.Column);
        EXPECT_NE(outcome.ErrorReason.find(c.Reason), std::string::npos) << outcome.ErrorReason;
    }
}

// The default limits hold against text that would otherwise take memory
// without end: a field that never ends and a row of endless separators.
TEST(DelimitedReaderTest, TheDefaultLimitsBoundAFieldAndARow) {
    const DelimitedLimits defaults;
    // The unclosed quote runs past the field limit, and the limit is what gets reported, at the
    // quote in column 1, rather than the missing closing quote. The text is read through a stream
    // with the reader's default buffer size.
    const std::string longField = "\"" + std::string(defaults.MaxFieldBytes + 1, 'x');
    const ReadOutcome field = ReadText(longField, Csv, DelimitedReader::DefaultBufferBytes);
    EXPECT_TRUE(field.Failed);
    EXPECT_EQ(field.ErrorColumn, 1u);
    EXPECT_NE(field.ErrorReason.find("longer than 16777216 bytes"), std::string::npos) << field.ErrorReason;

    // n tabs make n + 1 empty fields, one more than the limit, and the extra field starts at
    // column n + 1.
    const ReadOutcome wide = ReadText(std::string(defaults.MaxFieldsPerRow, '\t'), Tsv);
    EXPECT_TRUE(wide.Failed);
    EXPECT_EQ(wide.ErrorColumn, defaults.MaxFieldsPerRow + 1);
    EXPECT_NE(wide.ErrorReason.find("more than 65536 fields"), std::string::npos) << wide.ErrorReason;
}

// A stream buffer whose reads fail after a first part of the text.
class FailingBuffer : public std::streambuf {
  public:
    // The whole text is the get area from the start, so it is handed out first; a refill is asked
    // only once it is used up.
    explicit FailingBuffer(std::string Text) : text_(std::move(Text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    // Called when the get area runs out; it throws instead of returning end of file.
    int_type underflow() override { throw std::runtime_error("device error"); }

  private:
    std::string text_;
};

TEST(DelimitedReaderTest, AStreamThatFailsIsAnErrorNotTheEnd) {
    FailingBuffer buffer("a,b\nc");
    std::istream input(&buffer);
    // The reader takes two bytes per read, so it refills from the stream several times before the
    // throw.
    DelimitedReader reader(input, Csv, {}, 2);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.ReadRow(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b"}));
    try {
        reader.ReadRow(fields);
        FAIL() << "the failed read ended the text quietly";
    } catch (const DelimitedError &error) {
        EXPECT_EQ(error.Line(), 2u);
        EXPECT_EQ(error.Reason(), "the text could not be read");
    }
}

TEST(DelimitedReaderTest, ARowReusesTheCallersFields) {
    DelimitedReader reader(std::string_view("a,b,c\nd\n"), Csv);
    // The caller's four leftover strings are replaced by the row's own three fields, and the
    // vector shrinks to one for the next row. After the end, a further call returns false again.
    std::vector<std::string> fields{"left", "over", "from", "before"};
    ASSERT_TRUE(reader.ReadRow(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(reader.ReadRow(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"d"}));
    EXPECT_FALSE(reader.ReadRow(fields));
    EXPECT_FALSE(reader.ReadRow(fields));
}

}  // namespace
}  // namespace zebtest::formats
