#include "core/DatabaseCheck.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/ActionError.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// A check result below 0: the session's database could not be checked.
int32_t Checked(const Session &Database, int32_t Result) {
    if (Result < 0) throw ActionError("The database " + Database.Path() + " could not be checked.");
    return Result;
}

}  // namespace

CheckReport CheckDatabase(const Session &Database) {
    // The library tells the room the whole report needs; a report beyond
    // MaxReportBytes is read as far as that holds.
    const int32_t handle = Database.Handle();
    const auto needed = static_cast<size_t>(Checked(Database, ZEBDatabaseCheckReportSize(handle)));
    const size_t size = std::min(needed, MaxReportBytes);
    auto buffer = std::make_unique<char[]>(size);
    CheckReport report;
    report.ProblemCount = Checked(Database, ZEBDatabaseCheck(handle, buffer.get(), static_cast<int32_t>(size)));
    if (report.ProblemCount == 0) return report;
    std::string_view text(buffer.get());
    while (!text.empty()) {
        const size_t end = text.find('\n');
        report.Lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return report;
}

}  // namespace zebtable
