// The check of a database through the library's check call: "ok", or one
// line per problem naming where (file header, directory, table, record,
// field) and what was expected and found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zebtable {

class Session;

struct CheckReport {
    int64_t ProblemCount = 0;
    // One line per problem, as many as fit MaxReportBytes; empty when none.
    std::vector<std::string> Lines;
    // Layouts that are sound but call for care, one line each: a field
    // whose bits reach onto the records' deleted bit (writes through it that
    // would change a record's deleted state are refused).
    std::vector<std::string> Warnings;
    // The table and field (names as stored) of each line of Warnings, in
    // the same order, for a front end that shows a field's own line.
    std::vector<std::pair<std::string, std::string>> WarnedFields;
    // Problems found but left out of Lines.
    int64_t Unlisted() const { return ProblemCount - static_cast<int64_t>(Lines.size()); }
};

// The most a report may take: a damaged file can hold a problem in every one
// of millions of slots.
inline constexpr size_t MaxReportBytes = size_t{64} << 20;

// Checks the database as the session holds it (for a session just opened:
// the file as stored), with the warnings of its layout. Raises ActionError when the library cannot check it.
CheckReport CheckDatabase(const Session &Database);

}  // namespace zebtable
