#include "DatabaseCheck.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "ActionError.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {

CheckReport CheckDatabase(const Session &Database) {
    // Most reports are "ok" or a few lines; the buffer grows only when the
    // call says more problems were found than fitted.
    size_t size = size_t{64} << 10;
    for (;;) {
        auto buffer = std::make_unique<char[]>(size);
        const int32_t problems = ZEBDatabaseCheck(Database.Handle(), buffer.get(), static_cast<int32_t>(size));
        if (problems < 0) throw ActionError("The database " + Database.Path() + " could not be checked.");
        CheckReport report;
        report.ProblemCount = problems;
        if (problems == 0) return report;
        std::string_view text(buffer.get());
        while (!text.empty()) {
            const size_t end = text.find('\n');
            report.Lines.emplace_back(text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        if (report.Unlisted() <= 0 || size >= MaxReportBytes) return report;
        size = std::min(size * 8, MaxReportBytes);
    }
}

}  // namespace zebtable
