// The workbook export in builds without the workbook writer.
#include "core/ActionError.h"
#include "exchange/TableExport.h"

namespace zebtable {

bool WorkbookExportAvailable() { return false; }

uint64_t ExportTableToWorkbook(const Session &, const TableInfo &, const std::string &) {
    throw ActionError("Excel workbooks (.xls) cannot be written by this build; export as CSV, TSV or JSON instead.");
}

}  // namespace zebtable
