/*
 * Builds each row as text in row_ and writes it to the stream only when the row ends, so a field
 * rejected for bad UTF-8 discards the half-built row before any of it reaches the output.
 * WriteField checks the text, adds the separator and quotes the field when NeedsQuotes asks;
 * EndRow adds the line end, counts the row and flushes. A byte-order mark, when asked for, is
 * flushed at once from the constructor.
 */
#include "DelimitedWriter.h"

#include <stdexcept>

#include "Utf8.h"

namespace zebtable::formats {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool NeedsQuotes(std::string_view Text, char Separator) {
    // An empty field is written bare, so a row of two empty fields is just the separator.
    if (Text.empty()) return false;
    if (Text.front() == ' ' || Text.back() == ' ' || Text.starts_with(ByteOrderMark)) return true;
    for (const char c : Text) {
        if (c == Separator || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

}  // namespace

DelimitedWriter::DelimitedWriter(std::ostream &Output, DelimitedFormat Format, DelimitedWriteOptions Options)
    : output_(Output), separator_(SeparatorOf(Format)), lineEnd_(Options.LineEnding == LineEnd::CrLf ? "\r\n" : "\n") {
    if (Options.ByteOrderMark) {
        row_ = ByteOrderMark;
        if (!Flush()) throw std::runtime_error("Cannot write the byte-order mark: the output stream failed.");
    }
}

void DelimitedWriter::WriteField(std::string_view Text) {
    const size_t invalid = FindInvalidUtf8(Text);
    if (invalid != std::string_view::npos) {
        // 1-based numbers, taken before the counts are reset below.
        const uint64_t row = rows_ + 1;
        const size_t field = fields_ + 1;
        row_.clear();
        fields_ = 0;
        throw std::invalid_argument("Row " + std::to_string(row) + ", field " + std::to_string(field) +
                                    ": the text is not valid UTF-8 at byte " + std::to_string(invalid) + ".");
    }
    if (fields_ > 0) row_.push_back(separator_);
    ++fields_;
    if (!NeedsQuotes(Text, separator_)) {
        row_.append(Text);
        return;
    }
    row_.push_back('"');
    for (const char c : Text) {
        // Each quote is doubled: a"b is written "a""b".
        if (c == '"') row_.push_back('"');
        row_.push_back(c);
    }
    row_.push_back('"');
}

void DelimitedWriter::EndRow() {
    row_.append(lineEnd_);
    ++rows_;
    fields_ = 0;
    if (!Flush()) throw std::runtime_error("Cannot write row " + std::to_string(rows_) + ": the output stream failed.");
}

void DelimitedWriter::WriteRow(std::span<const std::string> Fields) {
    for (const std::string &field : Fields) WriteField(field);
    EndRow();
}

void DelimitedWriter::WriteRow(std::span<const std::string_view> Fields) {
    for (const std::string_view field : Fields) WriteField(field);
    EndRow();
}

bool DelimitedWriter::Flush() {
    output_.write(row_.data(), static_cast<std::streamsize>(row_.size()));
    // Cleared even when the write failed.
    row_.clear();
    return static_cast<bool>(output_);
}

}  // namespace zebtable::formats
