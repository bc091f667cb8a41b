// The workbook export in builds without the workbook writer.
#include "core/ActionError.h"
#include "core/Messages.h"
#include "exchange/TableExport.h"

namespace zebtable {
namespace {

// Throws the same ActionError for both workbook exports, so a caller gets one message whichever
// export it asked for.
[[noreturn]] void NoWorkbooks() { throw ActionError(std::string(messages::WorkbookWriteUnavailable)); }

}  // namespace

bool WorkbookExportAvailable() { return false; }

// Needs no return statement because NoWorkbooks never returns; no file at Path is touched.
uint64_t ExportTableToWorkbook(const Session &, const TableInfo &, const std::string &) { NoWorkbooks(); }

void ExportShownCellsToWorkbook(const std::string &, std::string_view, size_t, const std::vector<FieldKind> &,
                                const std::function<std::string(size_t, size_t)> &) {
    NoWorkbooks();
}

}  // namespace zebtable
