// A table written out for other programs: one row per record in use, deleted
// records included, with the texts the grid shows (the full stop as decimal
// separator, strings in UTF-8 from Latin-1, control characters in the
// "$"-hex form). The text formats stream the table row by row; no format
// keeps more than one row's texts.
//
// - CSV (RFC 4180, CRLF line ends) and TSV: a header row of the record
//   column's title ("REC #") and the field names, then the record number and
//   the texts of each record.
// - JSON: an array of one object per record: "record" (its number),
//   "deleted" (true or false) and a member per field named after it, numbers
//   as numbers (a float that is not finite as null) and strings as the
//   grid's texts.
// - Workbook: an Excel 97-2003 workbook of one sheet named after the table,
//   laid out as the CSV rows; the record numbers and the number fields'
//   values are number cells (a float as the grid shows it, to 15 digits; one
//   that is no finite number as its text), everything else text cells. Every
//   build writes one unless built without the workbook writer: see
//   WorkbookExportAvailable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"
#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

enum class ExportFormat { Csv, Tsv, Json, Workbook };

// "csv", "tsv", "json" or "xls"; none for any other name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view Name);

// Writes the table (as calls by its name reach it) in a text format (CSV,
// TSV or JSON) to Output; the number of records written. A stream that fails
// raises std::runtime_error. With Labels, a cell of an enum or reference
// field whose value the schema gives a label (ValueLabels.h) holds the label
// in place of the number (in JSON as a string).
uint64_t ExportTable(const Session &Database, const TableInfo &Table, ExportFormat Format, std::ostream &Output,
                     const SchemaFile *Labels = nullptr);

// Whether this build writes workbooks.
bool WorkbookExportAvailable();

// Writes the table as a workbook to the file at Path, replacing it safely.
// Raises ActionError when the build cannot write workbooks, when the table
// does not fit a sheet (256 columns, 65,536 rows) or the file cannot be
// written; the file is then as it was.
uint64_t ExportTableToWorkbook(const Session &Database, const TableInfo &Table, const std::string &Path);

// A sheet of cells as a grid shows them, typed as ExportTableToWorkbook
// types them: row 0 the titles (text), column 0 the record numbers and
// column c the cells of a field of kind Kinds[c - 1] (a number field's
// cells as numbers). Text gives each cell's UTF-8 text. Raises as
// ExportTableToWorkbook.
void ExportShownCellsToWorkbook(const std::string &Path, std::string_view SheetName, size_t Rows,
                                const std::vector<FieldKind> &Kinds,
                                const std::function<std::string(size_t Row, size_t Column)> &Text);

}  // namespace zebtable
