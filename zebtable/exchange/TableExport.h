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
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/Tables.h"
#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

enum class ExportFormat { Csv, Tsv, Json, Workbook };

// "csv", "tsv", "json" or "xls"; none for any other name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view Name);
std::string_view ExportExtension(ExportFormat Format);  // ".csv", ...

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

}  // namespace zebtable
