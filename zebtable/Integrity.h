// The check of a database file's check words and structure, as the library
// reports it: "ok", or one line per problem.
#pragma once

#include <string>
#include <vector>

namespace zebtable {

class Session;

struct IntegrityReport {
    int Problems = 0;                // all found, shown or not
    std::vector<std::string> Lines;  // the first of them
    bool Ok() const { return Problems == 0; }
};

// The check of the database as opened: at most MaxLines lines of the report.
IntegrityReport CheckIntegrity(const Session &Database, size_t MaxLines);

}  // namespace zebtable
