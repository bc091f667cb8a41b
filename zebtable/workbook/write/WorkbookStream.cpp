#include "WorkbookStream.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "BiffStream.h"
#include "SharedStringTable.h"
#include "WorkbookRecords.h"

namespace zebtable::workbook {
namespace {

// Streams shorter than this would be stored in the compound file's small-block
// area; padding keeps the workbook in ordinary sectors, where every reader
// looks for it.
constexpr uint64_t MinimumStreamSize = 4096;

// The shared strings: the text cells' texts in row order, so that the n-th
// text cell refers to string n. Marks the number cells in IsNumber, as many
// bits as cells: the sheet's records need to know them again.
void WriteCellTexts(BiffStream &Stream, size_t Rows, size_t Columns, const SheetCellValue &Cell,
                    std::vector<bool> &IsNumber) {
    SharedStringTableWriter strings(Stream, static_cast<uint32_t>(Rows * Columns));
    IsNumber.assign(Rows * Columns, false);
    for (size_t row = 0; row < Rows; ++row) {
        for (size_t column = 0; column < Columns; ++column) {
            const SheetCell cell = Cell(row, column);
            if (cell.Number) {
                if (!std::isfinite(*cell.Number)) {
                    throw std::runtime_error("The number in row " + std::to_string(row + 1) + ", column " +
                                             std::to_string(column + 1) + " is not finite; a cell holds none such.");
                }
                IsNumber[row * Columns + column] = true;
                continue;
            }
            if (cell.Text.size() > MaxCellTextLength) {
                throw std::runtime_error("The text in row " + std::to_string(row + 1) + ", column " +
                                         std::to_string(column + 1) + " has " + std::to_string(cell.Text.size()) +
                                         " characters; an Excel 97-2003 cell holds at most " +
                                         std::to_string(MaxCellTextLength) + ".");
            }
            strings.Add(cell.Text);
        }
    }
    strings.Finish();
}

void WriteCells(BiffStream &Stream, size_t Rows, size_t Columns, const SheetCellValue &Cell,
                const std::vector<bool> &IsNumber) {
    uint32_t index = 0;
    for (size_t row = 0; row < Rows; ++row) {
        for (size_t column = 0; column < Columns; ++column) {
            const auto at = static_cast<uint16_t>(row);
            const auto to = static_cast<uint16_t>(column);
            if (!IsNumber[row * Columns + column]) {
                WriteLabelSst(Stream, at, to, index++);
                continue;
            }
            const SheetCell cell = Cell(row, column);
            // The texts are written already: a cell that is no longer the
            // number it was would refer to the wrong string.
            if (!cell.Number || !std::isfinite(*cell.Number)) {
                throw std::runtime_error("The cell in row " + std::to_string(row + 1) + ", column " +
                                         std::to_string(column + 1) + " changed while the workbook was written.");
            }
            WriteNumberCell(Stream, at, to, *cell.Number);
        }
    }
}

}  // namespace

void CheckSheetSize(size_t Rows, size_t Columns) {
    if (Columns > MaxSheetColumns) {
        throw std::runtime_error("The table has " + std::to_string(Columns) +
                                 " columns; an Excel 97-2003 sheet holds at most " + std::to_string(MaxSheetColumns) +
                                 ".");
    }
    if (Rows > MaxSheetRows) {
        throw std::runtime_error("The table has " + std::to_string(Rows) +
                                 " rows; an Excel 97-2003 sheet holds at most " + std::to_string(MaxSheetRows) + ".");
    }
}

void WriteWorkbookStream(ByteSink &Sink, const std::u16string &SheetName, size_t Rows, size_t Columns,
                         const SheetCellValue &Cell) {
    CheckSheetSize(Rows, Columns);
    BiffStream stream(Sink);

    WriteBof(stream, SubstreamKind::WorkbookGlobals);
    WriteCodepage(stream);
    WriteWindow1(stream);
    WriteFormattingDefaults(stream);
    const uint64_t sheetOffsetField = WriteBoundSheet(stream, SheetName);
    std::vector<bool> isNumber;
    WriteCellTexts(stream, Rows, Columns, Cell, isNumber);
    WriteEof(stream);

    stream.PatchU32(sheetOffsetField, static_cast<uint32_t>(stream.Position()));
    WriteBof(stream, SubstreamKind::Worksheet);
    WriteDimensions(stream, static_cast<uint32_t>(Rows), static_cast<uint16_t>(Columns));
    WriteCells(stream, Rows, Columns, Cell, isNumber);
    WriteWindow2(stream);
    WriteEof(stream);

    if (stream.Position() < MinimumStreamSize)
        stream.PutZeros(static_cast<size_t>(MinimumStreamSize - stream.Position()));
    stream.Flush();
}

}  // namespace zebtable::workbook
