/*
 * Drives a DelimitedReader over a whole text and captures everything it produced as a ReadOutcome.
 * A ReadOutcome compares as a value, so different ways of reading can be checked for agreement.
 * Show and PrintTo turn rows and outcomes into readable test messages.
 */
#include "DelimitedTestSupport.h"

#include <sstream>

namespace zebtest::formats {

using namespace zebtable::formats;

namespace {

// Rows read before an error stay in the outcome. Only DelimitedError is caught, so any other
// exception leaves the function.
ReadOutcome ReadAll(DelimitedReader &Reader) {
    ReadOutcome outcome;
    std::vector<std::string> fields;
    try {
        // One field vector serves every row; each row is copied, and RowLine is asked right after
        // that row's ReadRow.
        while (Reader.ReadRow(fields)) {
            outcome.Read.push_back(fields);
            outcome.Lines.push_back(Reader.RowLine());
        }
    } catch (const DelimitedError &error) {
        outcome.Failed = true;
        outcome.ErrorLine = error.Line();
        outcome.ErrorColumn = error.Column();
        outcome.ErrorReason = error.Reason();
    }
    return outcome;
}

// Writes CR, LF and tab as backslash escapes, so line breaks and tabs inside a field stay visible
// on one message line.
std::string Escaped(const std::string &Text) {
    std::string out;
    for (const char c : Text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

ReadOutcome ReadText(std::string_view Text, DelimitedFormat Format, size_t BufferBytes, DelimitedLimits Limits) {
    // A size of 0 picks the reader over memory; any other size copies the text into a stream that
    // is read that many bytes at a time.
    if (BufferBytes == 0) {
        DelimitedReader reader(Text, Format, Limits);
        return ReadAll(reader);
    }
    std::istringstream input{std::string(Text)};
    DelimitedReader reader(input, Format, Limits, BufferBytes);
    return ReadAll(reader);
}

// {{"a", "b"}} shows as "{[a], [b]} ".
std::string Show(const Rows &Table) {
    std::string out;
    for (const auto &row : Table) {
        out += "{";
        for (size_t i = 0; i < row.size(); ++i) out += (i ? ", [" : "[") + Escaped(row[i]) + "]";
        out += "} ";
    }
    return out;
}

// GoogleTest uses this to print a ReadOutcome in a failed comparison: the rows, the lines they
// start on, then any error position and reason.
void PrintTo(const ReadOutcome &Outcome, std::ostream *Out) {
    *Out << Show(Outcome.Read) << " lines";
    for (const uint64_t line : Outcome.Lines) *Out << ' ' << line;
    if (Outcome.Failed) {
        *Out << " error at " << Outcome.ErrorLine << ":" << Outcome.ErrorColumn << " " << Outcome.ErrorReason;
    }
}

}  // namespace zebtest::formats
