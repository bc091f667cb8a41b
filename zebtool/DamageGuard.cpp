/*
 * Guards the writing commands. Unless --force was given, it runs the library's database check.
 * When the check counts any problem, it prints the listed lines, then a line for any unlisted
 * ones, on standard error, and raises ActionError with the path and the problem count.
 */
#include "DamageGuard.h"

#include "Console.h"
#include "core/ActionError.h"
#include "core/DatabaseCheck.h"
#include "core/Messages.h"
#include "core/Session.h"

namespace zebtool {

void RefuseDamagedFile(const zebtable::Session &Database, const Arguments &Args) {
    if (Args.Has("force")) return;
    const zebtable::CheckReport report = zebtable::CheckDatabase(Database);
    if (report.ProblemCount == 0) return;
    for (const std::string &line : report.Lines) PrintMessage(line);
    if (report.Unlisted() > 0) PrintMessage(zebtable::messages::MoreProblems(static_cast<uint64_t>(report.Unlisted())));
    throw zebtable::ActionError(zebtable::messages::DamagedFileRefused(Database.Path(), report.ProblemCount));
}

}  // namespace zebtool
