// check: the library's check of a file.
#include "Commands.h"
#include "Console.h"
#include "DatabaseCheck.h"
#include "Session.h"
#include "StandardStreams.h"

namespace zebtool {

int RunCheck(const Arguments &Args) {
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::CheckReport report = zebtable::CheckDatabase(database);
    if (report.ProblemCount == 0) {
        Out() << "ok\n";
        return ExitDone;
    }
    for (const std::string &line : report.Lines) Out() << line << '\n';
    if (report.Unlisted() > 0) Out() << "... and " << report.Unlisted() << " more problems\n";
    return ExitFound;
}

}  // namespace zebtool
