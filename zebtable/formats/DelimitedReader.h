// Reads CSV or TSV text one row at a time, from a stream or from memory.
//
// The text is UTF-8; a byte-order mark at its very start is skipped. Fields
// are separated by the format's separator; a row ends at CRLF, LF or a lone
// CR. A field that starts with a double quote is quoted: it runs to the next
// quote that is not doubled and may hold separators and line breaks, kept as
// they are; a doubled quote inside stands for one. Anywhere else a quote is
// an ordinary character. A line break at the very end of the text ends the
// last row without starting another; an empty line elsewhere is a row of one
// empty field.
//
// Malformed text raises DelimitedError with the line and column where the
// fault is: a quoted field without its closing quote (reported where it
// opens), anything but a separator or a line break after a closing quote,
// bytes that are not UTF-8, and a field or row beyond DelimitedLimits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DelimitedFormat.h"
#include "Utf8.h"

namespace zebtable::formats {

// Bounds on what one row may hold, so that hostile text cannot make the
// reader take unbounded memory: the row being read is all it keeps.
struct DelimitedLimits {
    size_t MaxFieldBytes = size_t{16} << 20;  // bytes of one field's text
    size_t MaxFieldsPerRow = 65536;
    size_t MaxRowBytes = size_t{64} << 20;  // bytes of all the fields of one row
};

// A fault in the text. Line and column are 1-based; the column counts
// characters (not bytes) from the start of the line.
class DelimitedError : public std::runtime_error {
  public:
    DelimitedError(uint64_t Line, uint64_t Column, const std::string &Reason);
    uint64_t Line() const { return line_; }
    uint64_t Column() const { return column_; }
    // What is wrong, without the position.
    const std::string &Reason() const { return reason_; }

  private:
    uint64_t line_;
    uint64_t column_;
    std::string reason_;
};

class DelimitedReader {
  public:
    static constexpr size_t DefaultBufferBytes = 64 * 1024;

    // Reads from Input, BufferBytes (at least 1) at a time; Input must outlive
    // the reader. A stream that fails to read raises DelimitedError.
    DelimitedReader(std::istream &Input, DelimitedFormat Format, DelimitedLimits Limits = {},
                    size_t BufferBytes = DefaultBufferBytes);
    // Reads Text, which must stay valid and unchanged while the reader is used.
    DelimitedReader(std::string_view Text, DelimitedFormat Format, DelimitedLimits Limits = {});

    DelimitedReader(const DelimitedReader &) = delete;
    DelimitedReader &operator=(const DelimitedReader &) = delete;

    // Replaces Fields with the next row's fields and returns true, or returns
    // false at the end of the text. Raises DelimitedError on malformed text
    // (Fields then holds part of the row); every later call raises the same.
    bool ReadRow(std::vector<std::string> &Fields);

    // The line on which the row last read starts (1-based; 0 before the first).
    uint64_t RowLine() const { return rowLine_; }

  private:
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };

    bool ParseRow(std::vector<std::string> &Fields);
    bool FinishAtEnd(std::vector<std::string> &Fields);
    bool Refill();
    void SkipByteOrderMark();
    void BeginField(std::vector<std::string> &Fields);
    void Append(const char *From, size_t Length);
    void ScanUnquoted();
    void ScanQuoted();
    void StartUtf8();
    void ContinueUtf8();
    void EndRow(std::vector<std::string> &Fields);
    [[noreturn]] void Fail(uint64_t Line, uint64_t Column, const std::string &Reason);

    std::istream *input_ = nullptr;  // null when reading from memory
    std::vector<char> buffer_;
    size_t bufferBytes_ = 0;
    std::string_view memory_;
    bool started_ = false;  // the first chunk has been taken
    bool ended_ = false;    // no more chunks

    const char separator_;
    const DelimitedLimits limits_;
    // Per byte value: whether it ends a run of plain bytes in an unquoted
    // field (UnquotedStop) or in a quoted one (QuotedStop).
    uint8_t stops_[256];

    // The chunk being parsed: [pos_, end_) is still to do.
    const char *chunk_ = nullptr;
    const char *pos_ = nullptr;
    const char *end_ = nullptr;
    char previousChunkLast_ = 0;  // the byte before chunk_, when there is one

    // Position of the next byte.
    uint64_t line_ = 1;
    uint64_t column_ = 1;

    State state_ = State::FieldStart;
    bool pendingLf_ = false;  // a CR ended the last row: an LF right after it belongs to it
    Utf8Sequence utf8_;
    uint64_t utf8Line_ = 0, utf8Column_ = 0;  // where the open UTF-8 sequence starts

    // The row being read.
    size_t fieldCount_ = 0;
    std::string *field_ = nullptr;
    size_t rowBytes_ = 0;
    uint64_t fieldLine_ = 0, fieldColumn_ = 0;
    uint64_t quoteLine_ = 0, quoteColumn_ = 0;  // where the quoted field being read opens
    uint64_t rowLine_ = 0;

    std::optional<DelimitedError> failure_;
};

}  // namespace zebtable::formats
