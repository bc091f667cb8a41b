#include "Integrity.h"

#include <sstream>

#include "Session.h"
#include "zebcore.h"

namespace zebtable {

IntegrityReport CheckIntegrity(const Session &Database, size_t MaxLines) {
    // Lines are short; this room holds the lines asked for, and the count
    // counts the rest.
    std::string report(MaxLines * 512 + 64, '\0');
    IntegrityReport result;
    result.Problems = ZEBDatabaseCheck(Database.Handle(), report.data(), static_cast<int32_t>(report.size()));
    if (result.Problems <= 0) {
        result.Problems = 0;
        return result;
    }
    std::istringstream lines(report.c_str());
    for (std::string line; result.Lines.size() < MaxLines && std::getline(lines, line);) result.Lines.push_back(line);
    return result;
}

}  // namespace zebtable
