// Writes rows of UTF-8 text as CSV or TSV, one row at a time: the row being
// written is all the writer keeps.
//
// A field is written between double quotes, each quote inside it doubled,
// when it holds the separator, a quote, CR or LF, when it begins or ends with
// a space (which some readers trim), or when it begins with a byte-order
// mark (which a reader would skip at the start of the text). Every other
// field is written as it is. Each row ends with the chosen line end, so
// DelimitedReader reads back exactly the rows written; a row of no fields is
// written as an empty line and reads back as one empty field.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "DelimitedFormat.h"

namespace zebtable::formats {

// CRLF is what RFC 4180 asks of CSV and what spreadsheets paste; LF suits
// files read by scripts.
enum class LineEnd { CrLf, Lf };

struct DelimitedWriteOptions {
    LineEnd LineEnding = LineEnd::CrLf;
    // Starts the text with a UTF-8 byte-order mark, by which some spreadsheet
    // programs recognise UTF-8 in a CSV file.
    bool ByteOrderMark = false;
};

class DelimitedWriter {
  public:
    // Writes to Output, which must outlive the writer; the byte-order mark,
    // when asked for, is written at once.
    DelimitedWriter(std::ostream &Output, DelimitedFormat Format, DelimitedWriteOptions Options = {});
    DelimitedWriter(const DelimitedWriter &) = delete;
    DelimitedWriter &operator=(const DelimitedWriter &) = delete;

    // Adds a field to the current row. Text that is not valid UTF-8 raises
    // std::invalid_argument naming the row and field; the row is then dropped.
    void WriteField(std::string_view Text);
    // Ends the current row and writes it to the stream. A stream that fails
    // raises std::runtime_error naming the row.
    void EndRow();
    // WriteField for each field, then EndRow.
    void WriteRow(std::span<const std::string> Fields);
    void WriteRow(std::span<const std::string_view> Fields);

    // Rows ended so far.
    uint64_t RowsWritten() const { return rows_; }

  private:
    // Writes the buffered text; false when the stream failed.
    bool Flush();

    std::ostream &output_;
    const char separator_;
    const std::string_view lineEnd_;
    std::string row_;    // the current row's text
    size_t fields_ = 0;  // fields in the current row
    uint64_t rows_ = 0;
};

}  // namespace zebtable::formats
