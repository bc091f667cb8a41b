// The CSV and TSV writer: which fields it quotes, how rows end, and that the
// reader gets back exactly what was written.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DelimitedTestSupport.h"
#include "formats/DelimitedWriter.h"

namespace zebtest::formats {
namespace {

using namespace zebtable::formats;
using namespace std::string_literals;

// Writes every row of Table through one writer and returns the text. It also checks that
// RowsWritten matches the table's row count. The default Options give CRLF line endings and no
// byte-order mark, as the expectations below rely on.
std::string WriteRows(const Rows &Table, DelimitedFormat Format, DelimitedWriteOptions Options = {}) {
    std::ostringstream out;
    DelimitedWriter writer(out, Format, Options);
    for (const auto &row : Table) writer.WriteRow(row);
    EXPECT_EQ(writer.RowsWritten(), Table.size());
    return out.str();
}

// One field, and the exact form each format gives it when it is alone on a row, without the line
// ending.
struct QuotingCase {
    const char *Name;
    std::string Field;
    std::string Csv;  // the field as CSV writes it
    std::string Tsv;
};

// The cases pin down when a field is quoted. A field is quoted when it holds its own format's
// delimiter (a comma for CSV, a tab for TSV), a quote, CR or LF, when it starts or ends with a
// space, or when it starts with a byte-order mark. An inner space, an empty field, UTF-8 and a NUL
// byte stay bare. Quotes inside are doubled, so a field of two quotes becomes six characters.
TEST(DelimitedWriterTest, QuotesExactlyTheFieldsThatNeedIt) {
    const QuotingCase cases[] = {
        {"plain", "abc", "abc", "abc"},
        {"empty", "", "", ""},
        {"a space inside", "a b", "a b", "a b"},
        {"a comma", "a,b", "\"a,b\"", "a,b"},
        {"a tab", "a\tb", "a\tb", "\"a\tb\""},
        {"a quote inside", "5\" disk", "\"5\"\" disk\"", "\"5\"\" disk\""},
        {"only quotes", "\"\"", "\"\"\"\"\"\"", "\"\"\"\"\"\""},
        {"CRLF", "a\r\nb", "\"a\r\nb\"", "\"a\r\nb\""},
        {"a lone CR", "a\rb", "\"a\rb\"", "\"a\rb\""},
        {"LF", "a\nb", "\"a\nb\"", "\"a\nb\""},
        {"a leading space", " a", "\" a\"", "\" a\""},
        {"a trailing space", "a ", "\"a \"", "\"a \""},
        {"a single space", " ", "\" \"", "\" \""},
        {"a leading byte-order mark",
         "\xEF\xBB\xBF"
         "a",
         "\"\xEF\xBB\xBF"
         "a\"",
         "\"\xEF\xBB\xBF"
         "a\""},
        {"UTF-8 and a NUL byte", "caf\xC3\xA9\0"s, "caf\xC3\xA9\0"s, "caf\xC3\xA9\0"s},
    };
    for (const QuotingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each field is written as a one-field row, so the expected text is the field's written
        // form followed by the default CRLF.
        EXPECT_EQ(WriteRows({{c.Field}}, DelimitedFormat::Csv), c.Csv + "\r\n");
        EXPECT_EQ(WriteRows({{c.Field}}, DelimitedFormat::Tsv), c.Tsv + "\r\n");
    }
}

TEST(DelimitedWriterTest, RowsEndAsChosenAndTheMarkComesFirst) {
    // The empty row in the middle writes nothing but its line ending. The trailing empty field of
    // the first row leaves a trailing delimiter.
    const Rows table{{"a", "b", ""}, {}, {"c"}};
    EXPECT_EQ(WriteRows(table, DelimitedFormat::Csv), "a,b,\r\n\r\nc\r\n");
    EXPECT_EQ(WriteRows(table, DelimitedFormat::Tsv, {.LineEnding = LineEnd::Lf}), "a\tb\t\n\nc\n");
    EXPECT_EQ(WriteRows(table, DelimitedFormat::Csv, {.ByteOrderMark = true}),
              "\xEF\xBB\xBF"
              "a,b,\r\n\r\nc\r\n");
    // The byte-order mark is written even when no row follows it.
    EXPECT_EQ(WriteRows({}, DelimitedFormat::Csv, {.ByteOrderMark = true}), "\xEF\xBB\xBF");

    // Building a row with WriteField calls and ending it with EndRow counts as one row, the same
    // as a WriteRow call, which also accepts string_view fields.
    std::ostringstream out;
    DelimitedWriter writer(out, DelimitedFormat::Csv);
    writer.WriteField("x");
    writer.WriteField("y z");
    writer.EndRow();
    const std::vector<std::string_view> views{"1", "2"};
    writer.WriteRow(views);
    EXPECT_EQ(out.str(), "x,y z\r\n1,2\r\n");
    EXPECT_EQ(writer.RowsWritten(), 2u);
}

// Rows that test every quoting rule at once, at the start and the end of the
// text, where an empty row or a byte-order mark could be lost.
Rows AwkwardRows() {
    // Every row has at least one field. An empty row and a row of one empty field are both written
    // as a bare line ending, so a reader can only give back the second. The one-empty-field rows
    // at the start and end check that leading and trailing line endings survive.
    Rows rows{
        {""},
        {"\xEF\xBB\xBF"
         "first field of a row",
         " lead", "trail ", " "},
        {"a,b", "a\tb", "\"", "\"quoted\"", "mid\"dle", ""},
        {"", ""},
        {"\r", "\n", "\r\n", "\n\r", "x\r\r\ny"},
        {"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80", "nul\0inside"s},
        {""},
        {""},
    };
    // Every ASCII character alone, and all of them in one field.
    std::string all;
    // There are 128 rows, one for each value from 0 to 0x7F, so every quoting trigger and the NUL
    // byte each stand alone as a whole field.
    for (int c = 0; c < 0x80; ++c) {
        rows.push_back({std::string(1, static_cast<char>(c)), "x"});
        all.push_back(static_cast<char>(c));
    }
    // This field holds both delimiters, the quote, CR and LF together, twice in one row.
    rows.push_back({all, all});
    rows.push_back({""});
    return rows;
}

TEST(DelimitedWriterTest, WhatIsWrittenReadsBackExactly) {
    Rows expected = AwkwardRows();
    // The very first field starts with a byte-order mark too.
    expected.insert(expected.begin(), {"\xEF\xBB\xBF", "mark"});
    // All eight combinations of format, line ending and mark are tried. With the mark on, the text
    // begins with the writer's mark and then a quote before the first field's own mark. Reading
    // back exactly shows that the reader removes only the first mark.
    for (const DelimitedFormat format : {DelimitedFormat::Csv, DelimitedFormat::Tsv}) {
        for (const LineEnd ending : {LineEnd::CrLf, LineEnd::Lf}) {
            for (const bool mark : {false, true}) {
                SCOPED_TRACE(std::string(NameOf(format)) + (ending == LineEnd::CrLf ? " CRLF" : " LF") +
                             (mark ? " with mark" : ""));
                const std::string text = WriteRows(expected, format, {.LineEnding = ending, .ByteOrderMark = mark});
                // The same text is read with ReadText's buffer argument at 0, 1 and 7. Every read
                // must succeed and give the same rows.
                for (const size_t buffer : {size_t{0}, size_t{1}, size_t{7}}) {
                    const ReadOutcome outcome = ReadText(text, format, buffer);
                    EXPECT_FALSE(outcome.Failed) << outcome.ErrorReason;
                    EXPECT_EQ(outcome.Read, expected) << Show(outcome.Read);
                }
            }
        }
    }
}

// The invalid field throws invalid_argument. The message names row 2 (the row after "ok"), field 2
// (after "fine"), and the zero-based byte offset 3, just past "caf". The already accepted "fine"
// is dropped along with it, and the writer carries on with the next row.
TEST(DelimitedWriterTest, TextThatIsNotUtf8IsRefusedAndItsRowDropped) {
    std::ostringstream out;
    DelimitedWriter writer(out, DelimitedFormat::Csv);
    writer.WriteRow(std::vector<std::string>{"ok"});
    writer.WriteField("fine");
    try {
        writer.WriteField("caf\xE9");
        FAIL() << "Latin-1 text was written as UTF-8";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Row 2, field 2: the text is not valid UTF-8 at byte 3.");
    }
    writer.WriteRow(std::vector<std::string>{"next"});
    EXPECT_EQ(out.str(), "ok\r\nnext\r\n");
}

// With badbit set after the first row, the next WriteRow throws runtime_error naming the row it
// could not write.
TEST(DelimitedWriterTest, AFailedStreamIsReportedWithTheRow) {
    std::ostringstream out;
    DelimitedWriter writer(out, DelimitedFormat::Tsv);
    writer.WriteRow(std::vector<std::string>{"a"});
    out.setstate(std::ios::badbit);
    try {
        writer.WriteRow(std::vector<std::string>{"b"});
        FAIL() << "the failed write went unnoticed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Cannot write row 2: the output stream failed.");
    }
}

}  // namespace
}  // namespace zebtest::formats
