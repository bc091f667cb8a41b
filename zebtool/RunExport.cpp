// export: a table as CSV, TSV, JSON or a workbook.
#include <filesystem>
#include <optional>
#include <string>

#include "Commands.h"
#include "Console.h"
#include "Resolve.h"
#include "SchemaOption.h"
#include "StandardStreams.h"
#include "core/ActionError.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "exchange/ExportName.h"
#include "exchange/FileOutput.h"
#include "exchange/TableExport.h"

namespace zebtool {
namespace {

// The format asked for; without --format, the one --output's extension
// names, else CSV.
zebtable::ExportFormat FormatAsked(const Arguments &Args) {
    // An explicit --format wins over any extension on --output.
    if (const auto name = Args.Value("format")) {
        const auto format = zebtable::ExportFormatNamed(*name);
        if (!format) throw UsageError("--format takes csv, tsv, json or xls, not \"" + *name + "\"");
        return *format;
    }
    if (const auto output = Args.Value("output")) {
        const size_t dot = output->rfind('.');
        const size_t slash = output->find_last_of("/\\");
        // The dot counts only when it follows the last slash or backslash. "out.d/table" has no
        // extension and gives CSV. "Data.JSON" is lowercased to "json".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            std::string extension = output->substr(dot + 1);
            for (char &c : extension)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // An unknown extension falls through to CSV.
            if (const auto format = zebtable::ExportFormatNamed(extension)) return *format;
        }
    }
    return zebtable::ExportFormat::Csv;
}

// Beside the database, named as the editor's export names it.
std::string WorkbookBeside(const std::string &Database, const std::string &Table) {
    // For example, "/data/db.zeb" puts the workbook in "/data/". A database path with no slash
    // gives a bare file name.
    const size_t slash = Database.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : Database.substr(0, slash + 1);
    return folder + zebtable::ExportFileName(Table, ".xls");
}

// The error_code overload returns false, rather than throwing, when either path cannot be
// resolved, such as an output file that does not exist yet.
bool SameFile(const std::string &A, const std::string &B) {
    std::error_code error;
    return std::filesystem::equivalent(A, B, error);
}

}  // namespace

int RunExport(const Arguments &Args) {
    const zebtable::ExportFormat format = FormatAsked(Args);
    std::optional<std::string> output = Args.Value("output");
    // The standard-stream name as --output means standard output, shown by an empty output value
    // from here on.
    if (output && IsStandardStream(*output)) {
        if (FormatAsked(Args) == zebtable::ExportFormat::Workbook)
            throw UsageError("a workbook cannot go to standard output");
        output.reset();  // standard output
    }
    if (format == zebtable::ExportFormat::Workbook && !zebtable::WorkbookExportAvailable())
        throw UsageError("this build writes no Excel workbooks (.xls); export as csv, tsv or json");
    // Checked before the database is opened, so an --output naming the database is refused before
    // any writing.
    if (output && SameFile(*output, Args.At(0))) throw UsageError("--output names the database file itself");

    if (Args.Has("labels") && format == zebtable::ExportFormat::Workbook)
        throw UsageError("--labels is for csv, tsv and json exports");
    const std::optional<zebtable::SchemaFile> labels = LabelSchema(Args, Args.At(0));

    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::TableInfo table = ResolveTable(database, Args.At(1));
    if (labels) ReportSchemaMismatches(*labels, database);
    // A null pointer tells ExportTable that no labels are used.
    const zebtable::SchemaFile *used = labels ? &*labels : nullptr;
    const std::string shown = zebtable::NameText(table.Name);
    if (format == zebtable::ExportFormat::Workbook) {
        // The default workbook path is computed here, so it is checked against the database again.
        const std::string path = output ? *output : WorkbookBeside(Args.At(0), table.Name);
        if (SameFile(path, Args.At(0))) throw UsageError(path + " is the database file itself");
        const uint64_t records = zebtable::ExportTableToWorkbook(database, table, path);
        Out() << "table " << shown << ": " << records << " records written to " << path << '\n';
        return ExitDone;
    }
    if (!output) {
        zebtable::ExportTable(database, table, format, Out(), used);
        return ExitDone;
    }
    // Commit is reached only after ExportTable has returned without throwing.
    zebtable::FileOutput file(*output);
    try {
        zebtable::ExportTable(database, table, format, file.Stream(), used);
    } catch (const std::runtime_error &) {
        // ThrowIfFailed raises the file's own failure when there is one. Otherwise the export's
        // error is rethrown as it was.
        file.ThrowIfFailed();  // the reason the stream could not give
        throw;
    }
    file.Commit();
    return ExitDone;
}

}  // namespace zebtool
