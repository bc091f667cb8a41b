// check: the library's check of a file, then the check against its schema.
#include "Commands.h"
#include "Console.h"
#include "SchemaOption.h"
#include "StandardStreams.h"
#include "core/DatabaseCheck.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "schema/SchemaCheck.h"

namespace zebtool {
namespace {

// Writes to standard output, unlike RefuseDamagedFile. The listed lines come first, then one line
// counting any problems the report did not list.
void PrintProblems(const zebtable::CheckReport &Report) {
    for (const std::string &line : Report.Lines) Out() << line << '\n';
    if (Report.Unlisted() > 0)
        Out() << zebtable::messages::MoreProblems(static_cast<uint64_t>(Report.Unlisted())) << '\n';
}

}  // namespace

int RunCheck(const Arguments &Args) {
    // The schema in use is settled from the arguments before the database is opened.
    const std::optional<zebtable::SchemaFile> schema = SchemaInUse(Args, Args.At(0));
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::CheckReport report = zebtable::CheckDatabase(database);
    // Without a schema this report stays default-constructed and is still printed and tested
    // below.
    zebtable::CheckReport schemaReport;
    if (schema) {
        ReportSchemaMismatches(*schema, database);
        schemaReport = zebtable::CheckAgainstSchema(database, *schema);
    }
    // Warnings are printed whether or not problems follow, so "ok" can come after them.
    for (const std::string &warning : report.Warnings) Out() << "warning: " << warning << '\n';
    if (report.ProblemCount == 0 && schemaReport.ProblemCount == 0) {
        Out() << "ok\n";
        return ExitDone;
    }
    PrintProblems(report);
    PrintProblems(schemaReport);
    // ExitFound when either the library check or the schema check counted problems.
    return ExitFound;
}

}  // namespace zebtool
