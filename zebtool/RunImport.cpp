// import: values from a data file into a table, all or nothing.
#include <memory>
#include <string>

#include "Commands.h"
#include "Console.h"
#include "DamageGuard.h"
#include "SchemaOption.h"
#include "StandardStreams.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "exchange/DataFile.h"
#include "exchange/Import.h"
#include "exchange/ImportReport.h"

namespace zebtool {
namespace {

// The summary lines are always printed. With --list, one line per changed cell follows.
void PrintReport(const zebtable::ImportPlan &Plan, bool List) {
    std::ostream &out = Out();
    for (const std::string &line : zebtable::ImportSummaryLines(Plan)) out << line << '\n';
    if (!List) return;
    for (size_t i = 0; i < Plan.ChangedCellCount(); ++i) out << zebtable::ImportChangeLine(Plan, i) << '\n';
}

// Refusals go to standard error, then a line for any unlisted refusals, then the line saying
// nothing was written.
void PrintRefusals(const zebtable::ImportPlan &Plan) {
    for (const zebtable::ImportRefusal &refusal : Plan.Refusals) PrintMessage(zebtable::ImportRefusalLine(refusal));
    if (const std::string more = zebtable::UnlistedRefusalsLine(Plan); !more.empty()) PrintMessage(more);
    PrintMessage(zebtable::NothingWrittenLine(Plan));
}

}  // namespace

int RunImport(const Arguments &Args) {
    zebtable::ImportRequest request;
    const std::string &path = Args.At(0);
    request.Table = ArgumentText(Args.At(1));
    request.DataPath = Args.At(2);
    if (const auto format = Args.Value("format")) {
        // An unknown name leaves Format empty, which is refused just below.
        request.Format = zebtable::DataFormatNamed(*format);
        if (!request.Format) throw UsageError("--format takes csv, tsv or xls, not \"" + *format + "\"");
    }
    if (const auto key = Args.Value("key")) request.KeyField = ArgumentText(*key);
    request.AddUnmatched = Args.Has("add");
    if (auto schema = LabelSchema(Args, path))
        request.Labels = std::make_shared<const zebtable::SchemaFile>(std::move(*schema));
    if (IsStandardStream(request.DataPath)) {
        // Standard input has no name to tell its format by, and holds one thing.
        if (!request.Format) throw UsageError("data on standard input (-) needs --format csv, tsv or xls");
        if (IsStandardStream(path)) throw UsageError("the database and the data cannot both be standard input");
    }
    zebtable::DataFormat format;
    try {
        // The format comes from --format when given, else from the data path's name. An
        // ActionError from this call is raised again as a UsageError.
        format = zebtable::DataFormatOfPath(request.DataPath, request.Format);
    } catch (const zebtable::ActionError &Error) {
        throw UsageError(Error.what());
    }
    if (format == zebtable::DataFormat::Workbook && !zebtable::WorkbookImportAvailable())
        throw UsageError("this build reads no Excel workbooks (.xls); import CSV or TSV");
    // The path is mapped with InputPath only after its format has been judged from the name as
    // given.
    request.DataPath = InputPath(request.DataPath);

    zebtable::ImportPlan plan;
    bool saved = false;
    if (Args.Has("dry-run")) {
        // Closed unsaved: the records the plan added go with it.
        zebtable::Session database(path, zebtable::Session::Access::Read);
        plan = zebtable::PlanImport(database, request);
    } else {
        zebtable::Session database(path, zebtable::Session::Access::Write);
        // The damage check runs before ApplyImport, so a damaged file is refused before it is
        // changed.
        RefuseDamagedFile(database, Args);
        zebtable::ImportOutcome outcome = zebtable::ApplyImport(database, request);
        plan = std::move(outcome.Plan);
        saved = outcome.Saved;
    }
    PrintReport(plan, Args.Has("list"));
    // The report is printed first, even for a refused plan. Refusals then end the command with
    // ExitFound.
    if (plan.Refused()) {
        PrintRefusals(plan);
        return ExitFound;
    }
    if (Args.Has("dry-run")) Out() << "dry run: nothing was written\n";
    else Out() << (saved ? "saved " + path : std::string("nothing to change: the file was not touched")) << '\n';
    return ExitDone;
}

}  // namespace zebtool
