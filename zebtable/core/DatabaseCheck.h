// The check of a database through the library's check call: "ok", or one
// line per problem naming where (file header, directory, table, record,
// field) and what was expected and found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zebtable {

class Session;

struct CheckReport {
    int64_t ProblemCount = 0;
    // One line per problem, as many as fit MaxReportBytes; empty when none.
    std::vector<std::string> Lines;
    // Problems found but left out of Lines.
    int64_t Unlisted() const { return ProblemCount - static_cast<int64_t>(Lines.size()); }
};

// The most a report may take: a damaged file can hold a problem in every one
// of millions of slots.
inline constexpr size_t MaxReportBytes = size_t{64} << 20;

// Checks the database as the session holds it (for a session just opened:
// the file as stored). Raises ActionError when the library cannot check it.
CheckReport CheckDatabase(const Session &Database);

}  // namespace zebtable
