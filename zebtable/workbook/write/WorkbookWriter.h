// The spreadsheet export: an Excel 97-2003 workbook of text and number cells.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
namespace zebtable {

// One cell of a sheet: a number, which a spreadsheet computes with, or a text.
struct SheetCell {
    std::u16string Text;           // the cell's text when Number is empty
    std::optional<double> Number;  // a finite number
};

using SheetCellText = std::function<std::u16string(size_t Row, size_t Column)>;
using SheetCellValue = std::function<SheetCell(size_t Row, size_t Column)>;

// Writes an Excel 97-2003 workbook (BIFF8 in an OLE2 compound file) with one sheet
// named SheetName holding Rows x Columns cells. Written to a temporary file
// beside Path and renamed over it. Throws std::runtime_error with a readable reason
// (folder not writable, disk full, more than 256 columns or 65536 rows) and then
// leaves nothing at Path that was not there before and no temporary file.
//
// Cell is asked for every cell row by row, then once more for each number
// cell row by row: the sheet's texts come before its cells in the file, and
// the writer keeps no cell's value.
void WriteXlsWorkbook(const std::string &Path, const std::u16string &SheetName, size_t Rows, size_t Columns,
                      const SheetCellValue &Cell);
// The same for a sheet of text cells only, each asked for once.
void WriteXlsWorkbook(const std::string &Path, const std::u16string &SheetName, size_t Rows, size_t Columns,
                      const SheetCellText &Cell);
}  // namespace zebtable
