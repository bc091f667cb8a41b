/*
 * Splits delimited text into rows with a four-state machine that can pause at any chunk boundary
 * and resume where it stopped. ReadRow runs ParseRow, which pulls chunks through Refill,
 * dispatches on state_, and copies runs of plain bytes into the caller's strings through Append,
 * where the limits are checked. The state, a CR's pending LF, an open UTF-8 character, and the
 * line and column all live in members, so a field, a CRLF or a multi-byte character may straddle
 * two chunks. Every fault goes through Fail, which keeps the error so that later calls rethrow it.
 */
#include "DelimitedReader.h"

#include <algorithm>
#include <cstdio>

namespace zebtable::formats {
namespace {

constexpr uint8_t UnquotedStop = 0x01;
constexpr uint8_t QuotedStop = 0x02;

// Two upper-case hex digits after "0x", so byte 195 reads "0xC3".
std::string ByteText(uint8_t Byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", Byte);
    return text;
}

std::string InvalidUtf8Reason(uint8_t Byte) { return "the text is not valid UTF-8 here (byte " + ByteText(Byte) + ")"; }

// The character after a closing quote, as a message shows it.
std::string CharacterText(uint8_t Byte) {
    // Visible ASCII other than space is shown quoted, as 'x'; a space, a control byte or a byte
    // from 0x80 up is shown as "byte 0x20" and the like.
    if (Byte >= 0x21 && Byte < 0x7F) return std::string("'") + static_cast<char>(Byte) + "'";
    return "byte " + ByteText(Byte);
}

}  // namespace

DelimitedError::DelimitedError(uint64_t Line, uint64_t Column, const std::string &Reason)
    : std::runtime_error("line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " + Reason),
      line_(Line),
      column_(Column),
      reason_(Reason) {}

// Delegates with an empty view so that the stops_ table is built in one place; setting input_ is
// what makes Refill read from the stream.
DelimitedReader::DelimitedReader(std::istream &Input, DelimitedFormat Format, DelimitedLimits Limits,
                                 size_t BufferBytes)
    : DelimitedReader(std::string_view(), Format, Limits) {
    input_ = &Input;
    // A size of 0 would make every read return nothing, which Refill takes as the end of the text.
    bufferBytes_ = std::max<size_t>(BufferBytes, 1);
    // The first read takes at least the three bytes of a byte-order mark.
    buffer_.resize(std::max<size_t>(bufferBytes_, 3));
}

DelimitedReader::DelimitedReader(std::string_view Text, DelimitedFormat Format, DelimitedLimits Limits)
    : memory_(Text), separator_(SeparatorOf(Format)), limits_(Limits) {
    std::fill(std::begin(stops_), std::end(stops_), uint8_t{0});
    // Bytes from 0x80 up stop both scans so that StartUtf8 checks each multi-byte character.
    for (int c = 0x80; c <= 0xFF; ++c) stops_[c] = UnquotedStop | QuotedStop;  // UTF-8 to check
    stops_[static_cast<uint8_t>('\r')] = UnquotedStop | QuotedStop;
    stops_[static_cast<uint8_t>('\n')] = UnquotedStop | QuotedStop;
    // The separator ends only an unquoted run, since inside quotes it is plain text; |= keeps bits
    // already set.
    stops_[static_cast<uint8_t>(separator_)] |= UnquotedStop;
    // A quote stops only the quoted scan; in an unquoted field it is an ordinary character.
    stops_[static_cast<uint8_t>('"')] |= QuotedStop;
}

bool DelimitedReader::ReadRow(std::vector<std::string> &Fields) {
    // Rethrows the stored error instead of parsing on from inside the broken row.
    if (failure_) throw *failure_;
    return ParseRow(Fields);
}

void DelimitedReader::Fail(uint64_t Line, uint64_t Column, const std::string &Reason) {
    failure_.emplace(Line, Column, Reason);
    throw *failure_;
}

bool DelimitedReader::Refill() {
    // Loops until a chunk has a byte to parse, since a chunk may be empty or hold only the
    // byte-order mark.
    while (!ended_) {
        // Keeps the last byte of the chunk being replaced, so ScanQuoted can tell an LF that
        // completes a CRLF split across chunks; before the first chunk both pointers are null.
        if (end_ != chunk_) previousChunkLast_ = end_[-1];
        const bool first = !started_;
        started_ = true;
        if (input_ == nullptr) {
            // The whole text is one chunk.
            chunk_ = memory_.data();
            end_ = chunk_ + memory_.size();
            ended_ = true;
        } else {
            // Only the first read uses the enlarged buffer: with BufferBytes 1 it reads 3 bytes,
            // then 1 at a time.
            const size_t want = first ? buffer_.size() : bufferBytes_;
            input_->read(buffer_.data(), static_cast<std::streamsize>(want));
            // A short read at the end sets eof and fail, yet gcount still gives the bytes
            // received; only bad() is a read error.
            const auto got = static_cast<size_t>(input_->gcount());
            if (input_->bad()) Fail(line_, column_, "the text could not be read");
            chunk_ = buffer_.data();
            end_ = chunk_ + got;
            if (got == 0) ended_ = true;
        }
        pos_ = chunk_;
        if (first) SkipByteOrderMark();
        if (pos_ != end_) return true;
    }
    return false;
}

void DelimitedReader::SkipByteOrderMark() {
    static constexpr std::string_view Mark = "\xEF\xBB\xBF";
    if (static_cast<size_t>(end_ - pos_) >= Mark.size() && std::string_view(pos_, Mark.size()) == Mark) {
        pos_ += Mark.size();
    }
}

bool DelimitedReader::ParseRow(std::vector<std::string> &Fields) {
    // Position, pendingLf_ and an open UTF-8 character carry over from the last row; only per-row
    // counters restart.
    fieldCount_ = 0;
    rowBytes_ = 0;
    field_ = nullptr;
    state_ = State::FieldStart;
    for (;;) {
        if (pos_ == end_ && !Refill()) return FinishAtEnd(Fields);
        // Tested after the refill so that a CR ending one chunk and an LF starting the next make
        // one line break.
        if (pendingLf_) {
            pendingLf_ = false;
            if (*pos_ == '\n') {
                ++pos_;
                continue;
            }
        }
        switch (state_) {
        case State::FieldStart:
            // The field is counted before its first byte is looked at, so an empty field between
            // two separators still yields an empty string.
            BeginField(Fields);
            if (*pos_ == '"') {
                quoteLine_ = line_;
                quoteColumn_ = column_;
                ++pos_;
                ++column_;
                state_ = State::Quoted;
            } else {
                state_ = State::Unquoted;
            }
            break;

        case State::Unquoted: {
            ScanUnquoted();
            // The chunk ran out mid-field: the loop refills and returns to Unquoted, appending to
            // the same field_.
            if (pos_ == end_) break;
            const char c = *pos_++;
            if (c == separator_) {
                ++column_;
                state_ = State::FieldStart;
                break;
            }
            // CR or LF ends the row.
            ++line_;
            column_ = 1;
            // The LF of a CRLF may lie in the next chunk, so it is skipped later rather than
            // peeked at; "a\r\nb" gives the row "a", then the row "b".
            pendingLf_ = c == '\r';
            EndRow(Fields);
            return true;
        }

        case State::Quoted:
            ScanQuoted();
            if (pos_ == end_) break;
            ++pos_;  // the quote that closes the field or starts a doubled one
            ++column_;
            // Whether that quote closed the field depends on the next byte, which may be in the
            // next chunk.
            state_ = State::AfterQuote;
            break;

        case State::AfterQuote: {
            const char c = *pos_;
            if (c == '"') {  // a doubled quote stands for one
                // The first quote of the pair was skipped on leaving Quoted, so "a""b" reads as
                // a"b.
                Append(pos_, 1);
                ++pos_;
                ++column_;
                state_ = State::Quoted;
            } else if (c == separator_) {
                ++pos_;
                ++column_;
                state_ = State::FieldStart;
            } else if (c == '\r' || c == '\n') {
                ++pos_;
                ++line_;
                column_ = 1;
                pendingLf_ = c == '\r';
                EndRow(Fields);
                return true;
            } else {
                Fail(line_, column_,
                     CharacterText(static_cast<uint8_t>(c)) +
                         " after the closing quote of a field; a quote inside a quoted field is written twice");
            }
            break;
        }
        }
    }
}

bool DelimitedReader::FinishAtEnd(std::vector<std::string> &Fields) {
    // A multi-byte character cut off by the end is reported first, at its lead byte.
    if (utf8_.Remaining > 0) Fail(utf8Line_, utf8Column_, "the text ends inside a UTF-8 character");
    if (fieldCount_ == 0) return false;  // nothing after the last line break
    // Ending in AfterQuote is a closed field; only Quoted is still open.
    if (state_ == State::Quoted)
        Fail(quoteLine_, quoteColumn_, "the quoted field that opens here has no closing quote");
    if (state_ == State::FieldStart) BeginField(Fields);  // a separator ends the text: one more, empty field
    EndRow(Fields);
    return true;
}

void DelimitedReader::BeginField(std::vector<std::string> &Fields) {
    // Checked before adding, so a row may hold exactly MaxFieldsPerRow fields: with a limit of 2
    // the third BeginField fails.
    if (fieldCount_ == limits_.MaxFieldsPerRow) {
        Fail(line_, column_, "the row has more than " + std::to_string(limits_.MaxFieldsPerRow) + " fields");
    }
    if (fieldCount_ == 0) rowLine_ = line_;
    // Strings from an earlier row are cleared and reused; EndRow trims any this row leaves unused.
    if (Fields.size() <= fieldCount_) {
        Fields.emplace_back();
    } else {
        Fields[fieldCount_].clear();
    }
    field_ = &Fields[fieldCount_];
    ++fieldCount_;
    fieldLine_ = line_;
    fieldColumn_ = column_;
}

void DelimitedReader::Append(const char *From, size_t Length) {
    // The subtraction cannot wrap, since a field never exceeds MaxFieldBytes: with a limit of 10,
    // 8 bytes held and 3 more, 3 > 2 fails.
    if (Length > limits_.MaxFieldBytes - field_->size()) {
        Fail(fieldLine_, fieldColumn_,
             "the field that starts here is longer than " + std::to_string(limits_.MaxFieldBytes) + " bytes");
    }
    // rowBytes_ counts only field text, not separators, quotes or line breaks.
    if (Length > limits_.MaxRowBytes - rowBytes_) {
        Fail(fieldLine_, fieldColumn_,
             "the row is longer than " + std::to_string(limits_.MaxRowBytes) + " bytes by this field");
    }
    rowBytes_ += Length;
    field_->append(From, Length);
}

// Runs to the next separator, line break or the end of the chunk.
void DelimitedReader::ScanUnquoted() {
    const char *run = pos_;
    // Continuation bytes left from the previous chunk are checked first, or the loop would take
    // them for lead bytes.
    if (utf8_.Remaining > 0) ContinueUtf8();
    while (pos_ < end_) {
        const auto c = static_cast<uint8_t>(*pos_);
        if ((stops_[c] & UnquotedStop) == 0) {
            ++pos_;
            ++column_;
        } else if (c >= 0x80) {
            StartUtf8();
        } else {
            break;
        }
    }
    // The run, checked UTF-8 included, goes in with one Append; it may be empty.
    Append(run, static_cast<size_t>(pos_ - run));
}

// Runs to the next quote or the end of the chunk; line breaks are part of the
// field and start a new line of the text.
void DelimitedReader::ScanQuoted() {
    const char *run = pos_;
    if (utf8_.Remaining > 0) ContinueUtf8();
    while (pos_ < end_) {
        const auto c = static_cast<uint8_t>(*pos_);
        if ((stops_[c] & QuotedStop) == 0) {
            ++pos_;
            ++column_;
        } else if (c >= 0x80) {
            StartUtf8();
        } else if (c == '"') {
            break;
        } else {
            // At a chunk's first byte the previous byte belongs to the chunk before, kept by
            // Refill.
            const char previous = pos_ > chunk_ ? pos_[-1] : previousChunkLast_;
            ++pos_;
            // The CR already moved line_, so its LF does not; both bytes stay in the field.
            if (c == '\n' && previous == '\r') continue;  // the LF of a CRLF: one line break
            ++line_;
            column_ = 1;
        }
    }
    Append(run, static_cast<size_t>(pos_ - run));
}

// Checks the multi-byte character whose lead byte is at pos_.
void DelimitedReader::StartUtf8() {
    // Kept for faults found later in the continuation bytes or at the end of the text.
    utf8Line_ = line_;
    utf8Column_ = column_;
    if (!utf8_.Start(static_cast<uint8_t>(*pos_))) Fail(line_, column_, InvalidUtf8Reason(static_cast<uint8_t>(*pos_)));
    ++pos_;
    ++column_;
    ContinueUtf8();
}

// Checks the continuation bytes of the open character that this chunk holds.
void DelimitedReader::ContinueUtf8() {
    // Stops when the character is complete or the chunk ends, leaving utf8_.Remaining above 0 for
    // the next scan.
    while (utf8_.Remaining > 0 && pos_ < end_) {
        const auto c = static_cast<uint8_t>(*pos_);
        if (!utf8_.Continue(c)) Fail(utf8Line_, utf8Column_, InvalidUtf8Reason(c));
        ++pos_;
    }
}

void DelimitedReader::EndRow(std::vector<std::string> &Fields) {
    // Drops strings past the row's last field: after a row of 5 fields, one of 3 leaves Fields
    // with 3.
    Fields.resize(fieldCount_);
    field_ = nullptr;
    state_ = State::FieldStart;
}

}  // namespace zebtable::formats
