// Any bytes as CSV or TSV: read as text, or taken as a table and written.
//
// The first byte chooses: bit 0 TSV rather than CSV; bit 1 LF rather than
// CRLF and bit 2 a byte-order mark for what the writer writes; bit 3 the
// rest is a table to write (rows split at byte 0xFE, fields at 0xFD, bytes
// that never occur in UTF-8) rather than text to read; bits 4 to 6 how many
// bytes (1 to 8) the stream reader takes at a time.
//
// What must hold:
//  - nothing crashes, and the reader raises nothing but DelimitedError;
//  - reading from memory and from a stream a few bytes at a time gives the
//    same rows on the same lines, or the same fault at the same place;
//  - tight limits refuse a text exactly when one of its rows breaks them;
//  - rows read are valid UTF-8, start on increasing lines, hold a field;
//  - what the writer writes reads back as exactly the rows written, and
//    writing those again gives the same text;
//  - the writer refuses a field exactly when it is not valid UTF-8.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DelimitedReader.h"
#include "formats/DelimitedWriter.h"
#include "formats/Utf8.h"
#include "fuzz_support.h"

using namespace zebtable::formats;
using zebfuzz::Check;

namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr uint8_t TsvBit = 0x01, LfBit = 0x02, MarkBit = 0x04, TableBit = 0x08;
constexpr char RowBreak = '\xFE', FieldBreak = '\xFD';
constexpr DelimitedLimits TightLimits{.MaxFieldBytes = 8, .MaxFieldsPerRow = 4, .MaxRowBytes = 16};

struct Outcome {
    Rows Read;
    std::vector<uint64_t> Lines;
    bool Failed = false;
    uint64_t Line = 0, Column = 0;
    std::string Reason;
    bool operator==(const Outcome &) const = default;
};

Outcome ReadAll(DelimitedReader &Reader) {
    Outcome outcome;
    std::vector<std::string> fields;
    try {
        while (Reader.ReadRow(fields)) {
            outcome.Read.push_back(fields);
            outcome.Lines.push_back(Reader.RowLine());
        }
        Check(!Reader.ReadRow(fields), "a row after the end");
    } catch (const DelimitedError &error) {
        outcome.Failed = true;
        outcome.Line = error.Line();
        outcome.Column = error.Column();
        outcome.Reason = error.Reason();
        Check(error.Line() >= 1 && error.Column() >= 1, "a fault outside the text's lines and columns");
    }
    return outcome;
}

Outcome ReadMemory(std::string_view Text, DelimitedFormat Format, DelimitedLimits Limits = {}) {
    DelimitedReader reader(Text, Format, Limits);
    return ReadAll(reader);
}

Outcome ReadStream(std::string_view Text, DelimitedFormat Format, size_t BufferBytes) {
    std::istringstream input{std::string(Text)};
    DelimitedReader reader(input, Format, {}, BufferBytes);
    return ReadAll(reader);
}

bool WithinLimits(const Rows &Table, const DelimitedLimits &Limits) {
    for (const auto &row : Table) {
        if (row.size() > Limits.MaxFieldsPerRow) return false;
        size_t bytes = 0;
        for (const std::string &field : row) {
            if (field.size() > Limits.MaxFieldBytes) return false;
            bytes += field.size();
        }
        if (bytes > Limits.MaxRowBytes) return false;
    }
    return true;
}

std::string Write(const Rows &Table, DelimitedFormat Format, DelimitedWriteOptions Options) {
    std::ostringstream out;
    DelimitedWriter writer(out, Format, Options);
    for (const auto &row : Table) writer.WriteRow(row);
    return out.str();
}

void CheckWrittenReadsBack(const Rows &Table, DelimitedFormat Format, DelimitedWriteOptions Options) {
    const std::string text = Write(Table, Format, Options);
    const Outcome back = ReadMemory(text, Format);
    Check(!back.Failed, "written text does not read: " + back.Reason);
    Check(back.Read == Table, "written rows read back differently");
    Check(Write(back.Read, Format, Options) == text, "rows read back write differently");
}

void ReadText(std::string_view Text, DelimitedFormat Format, DelimitedWriteOptions Options, size_t BufferBytes) {
    const Outcome memory = ReadMemory(Text, Format);
    Check(ReadStream(Text, Format, BufferBytes) == memory,
          "reading " + std::to_string(BufferBytes) + " bytes at a time differs from reading memory");

    if (!memory.Failed) {
        const Outcome tight = ReadMemory(Text, Format, TightLimits);
        const bool fits = WithinLimits(memory.Read, TightLimits);
        Check(tight.Failed != fits, "tight limits refuse a text whose rows fit them, or pass one whose rows do not");
        if (fits) Check(tight == memory, "tight limits change rows that fit them");
    }
    if (memory.Failed) return;

    uint64_t previousLine = 0;
    for (size_t r = 0; r < memory.Read.size(); ++r) {
        Check(!memory.Read[r].empty(), "a row without a field");
        Check(memory.Lines[r] > previousLine, "rows do not start on increasing lines");
        previousLine = memory.Lines[r];
        for (const std::string &field : memory.Read[r]) {
            Check(FindInvalidUtf8(field) == std::string_view::npos, "a field read is not valid UTF-8");
        }
    }
    CheckWrittenReadsBack(memory.Read, Format, Options);
}

Rows Split(std::string_view Bytes) {
    Rows table(1, std::vector<std::string>(1));
    for (const char c : Bytes) {
        if (c == RowBreak) {
            table.push_back(std::vector<std::string>(1));
        } else if (c == FieldBreak) {
            table.back().emplace_back();
        } else {
            table.back().back().push_back(c);
        }
    }
    return table;
}

void WriteTable(std::string_view Bytes, DelimitedFormat Format, DelimitedWriteOptions Options) {
    const Rows table = Split(Bytes);
    bool valid = true;
    for (const auto &row : table) {
        for (const std::string &field : row) {
            const bool fieldValid = FindInvalidUtf8(field) == std::string_view::npos;
            std::ostringstream out;
            DelimitedWriter writer(out, Format, Options);
            bool refused = false;
            try {
                writer.WriteField(field);
            } catch (const std::invalid_argument &) {
                refused = true;
            }
            Check(refused != fieldValid, "the writer refuses valid UTF-8 or passes invalid UTF-8");
            valid = valid && fieldValid;
        }
    }
    if (valid) CheckWrittenReadsBack(table, Format, Options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    if (Size == 0) return 0;
    const uint8_t choice = Data[0];
    const std::string_view rest(reinterpret_cast<const char *>(Data) + 1, Size - 1);
    const DelimitedFormat format = (choice & TsvBit) != 0 ? DelimitedFormat::Tsv : DelimitedFormat::Csv;
    const DelimitedWriteOptions options{.LineEnding = (choice & LfBit) != 0 ? LineEnd::Lf : LineEnd::CrLf,
                                        .ByteOrderMark = (choice & MarkBit) != 0};
    if ((choice & TableBit) != 0) {
        WriteTable(rest, format, options);
    } else {
        ReadText(rest, format, options, 1 + ((choice >> 4) & 0x07));
    }
    return 0;
}
