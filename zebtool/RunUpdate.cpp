// update: fields set by expression over a table's records, all or nothing.
#include <string>

#include "Commands.h"
#include "Console.h"
#include "DamageGuard.h"
#include "core/Session.h"
#include "expressions/Expression.h"
#include "expressions/TableUpdate.h"
#include "expressions/UpdateReport.h"

namespace zebtool {
namespace {

// The machine formats' decimal separator, whatever the locale.
const std::string FullStop = ".";

// Splits at the first '=', so "price=a=b" gives field "price" and expression "a=b"; no '=' or an
// empty field name is a usage error.
zebtable::UpdateAssignment Assignment(const std::string &Argument) {
    const std::string text = ArgumentText(Argument);
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--set takes FIELD=EXPRESSION, not \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Summary lines always print; one line per change prints only with --list.
void PrintReport(const zebtable::UpdatePlan &Plan, bool List) {
    std::ostream &out = Out();
    for (const std::string &line : zebtable::UpdateSummaryLines(Plan)) out << line << '\n';
    if (!List) return;
    for (const zebtable::UpdateChange &change : Plan.Changes) out << zebtable::UpdateChangeLine(Plan, change) << '\n';
}

}  // namespace

// The whole request is built and checked from arguments before the file is opened, so usage errors
// come before any lock is taken.
int RunUpdate(const Arguments &Args) {
    const std::string &path = Args.At(0);
    zebtable::UpdateRequest request;
    request.Table = ArgumentText(Args.At(1));
    for (const std::string &set : Args.Values("set")) request.Set.push_back(Assignment(set));
    if (request.Set.empty()) throw UsageError("update needs at least one --set FIELD=EXPRESSION");
    if (const auto where = Args.Value("where")) request.Where = ArgumentText(*where);
    request.IncludeDeleted = Args.Has("include-deleted");

    zebtable::UpdatePlan plan;
    bool saved = false;
    try {
        // A dry run only plans, through a read-only session; otherwise the file is locked for
        // writing, refused when damaged, and ApplyUpdate both plans and saves.
        if (Args.Has("dry-run")) {
            const zebtable::Session database(path, zebtable::Session::Access::Read);
            plan = zebtable::PlanUpdate(database, request, FullStop);
        } else {
            zebtable::Session database(path, zebtable::Session::Access::Write);
            RefuseDamagedFile(database, Args);
            zebtable::UpdateOutcome outcome = zebtable::ApplyUpdate(database, request, FullStop);
            plan = std::move(outcome.Plan);
            saved = outcome.Saved;
        }
    } catch (const zebtable::ExpressionError &Error) {
        // An expression that fails to parse or evaluate is reported as wrong usage, status 2.
        throw UsageError(Error.what());
    }
    PrintReport(plan, Args.Has("list"));
    // A refused plan lists each refusal, a line for those not listed, and that nothing was
    // written, all on standard error, then returns ExitFound.
    if (plan.Refused()) {
        for (const zebtable::UpdateRefusal &refusal : plan.Refusals) PrintMessage(zebtable::UpdateRefusalLine(refusal));
        if (const std::string more = zebtable::UnlistedUpdateRefusalsLine(plan); !more.empty()) PrintMessage(more);
        PrintMessage(zebtable::UpdateNothingWrittenLine(plan));
        return ExitFound;
    }
    if (Args.Has("dry-run")) Out() << "dry run: nothing was written\n";
    else Out() << (saved ? "saved " + path : std::string("nothing to change: the file was not touched")) << '\n';
    return ExitDone;
}

}  // namespace zebtool
