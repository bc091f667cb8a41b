#include "DamageGuard.h"

#include "ActionError.h"
#include "Console.h"
#include "DatabaseCheck.h"
#include "Messages.h"
#include "Session.h"

namespace zebtool {

void RefuseDamagedFile(const zebtable::Session &Database, const Arguments &Args) {
    if (Args.Has("force")) return;
    const zebtable::CheckReport report = zebtable::CheckDatabase(Database);
    if (report.ProblemCount == 0) return;
    for (const std::string &line : report.Lines) PrintMessage(line);
    if (report.Unlisted() > 0) PrintMessage("... and " + std::to_string(report.Unlisted()) + " more problems");
    throw zebtable::ActionError(zebtable::messages::DamagedFileRefused(Database.Path(), report.ProblemCount));
}

}  // namespace zebtool
