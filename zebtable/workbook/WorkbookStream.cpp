/*
 * Lays out a one-sheet BIFF8 workbook stream. The globals substream holds the codepage, the
 * window, the formatting defaults, the sheet's BoundSheet entry and the shared string table. The
 * worksheet substream follows with the used range, one LabelSst record per cell, and the window
 * settings. The BoundSheet's offset field can only be patched once the worksheet's BOF position is
 * known, after the globals' EOF. The cell callback is called exactly once per cell, in row order,
 * while the string table is built. The cells then refer to those strings by a running index kept
 * in the same order.
 */
#include "WorkbookStream.h"

#include <stdexcept>
#include <string>

#include "BiffStream.h"
#include "SharedStringTable.h"
#include "WorkbookRecords.h"

namespace zebtable::workbook {
namespace {

// Streams shorter than this would be stored in the compound file's small-block
// area; padding keeps the workbook in ordinary sectors, where every reader
// looks for it.
constexpr uint64_t MinimumStreamSize = 4096;

// The shared strings: every cell's text in row order, so that the cell at
// (Row, Column) refers to string Row * Columns + Column.
void WriteCellTexts(BiffStream &Stream, size_t Rows, size_t Columns, const SheetCellText &Cell) {
    // The count is Rows * Columns. By the time this runs, CheckSheetSize has capped it at 65536 *
    // 256 = 16,777,216, which fits in uint32_t.
    SharedStringTableWriter strings(Stream, static_cast<uint32_t>(Rows * Columns));
    for (size_t row = 0; row < Rows; ++row) {
        for (size_t column = 0; column < Columns; ++column) {
            const std::u16string text = Cell(row, column);
            // size() counts UTF-16 code units, so a character outside the Basic Multilingual Plane
            // counts twice. The message numbers from 1: the cell at (0, 2) is reported as row 1,
            // column 3.
            if (text.size() > MaxCellTextLength) {
                throw std::runtime_error("The text in row " + std::to_string(row + 1) + ", column " +
                                         std::to_string(column + 1) + " has " + std::to_string(text.size()) +
                                         " characters; an Excel 97-2003 cell holds at most " +
                                         std::to_string(MaxCellTextLength) + ".");
            }
            strings.Add(text);
        }
    }
    strings.Finish();
}

// The index increases in the same row-major order that WriteCellTexts used, so cell (row, column)
// gets row * Columns + column. For example, with 3 columns, cell (2, 1) gets 7. Row indexes run to
// at most 65535, so they fit in uint16_t.
void WriteCells(BiffStream &Stream, size_t Rows, size_t Columns) {
    uint32_t index = 0;
    for (size_t row = 0; row < Rows; ++row) {
        for (size_t column = 0; column < Columns; ++column) {
            WriteLabelSst(Stream, static_cast<uint16_t>(row), static_cast<uint16_t>(column), index++);
        }
    }
}

}  // namespace

// Both limits are inclusive: 256 columns pass and 257 fail. Columns are checked first, so a table
// that is too wide and too long is reported by its columns.
void CheckSheetSize(size_t Rows, size_t Columns) {
    if (Columns > MaxSheetColumns) {
        throw std::runtime_error("The table has " + std::to_string(Columns) +
                                 " columns; an Excel 97-2003 sheet holds at most " +
                                 std::to_string(MaxSheetColumns) + ".");
    }
    if (Rows > MaxSheetRows) {
        throw std::runtime_error("The table has " + std::to_string(Rows) +
                                 " rows; an Excel 97-2003 sheet holds at most " + std::to_string(MaxSheetRows) +
                                 ".");
    }
}

void WriteWorkbookStream(ByteSink &Sink, const std::u16string &SheetName, size_t Rows, size_t Columns,
                         const SheetCellText &Cell) {
    CheckSheetSize(Rows, Columns);
    BiffStream stream(Sink);

    WriteBof(stream, SubstreamKind::WorkbookGlobals);
    WriteCodepage(stream);
    WriteWindow1(stream);
    WriteFormattingDefaults(stream);
    // The offset is written as zero here and patched below.
    const uint64_t sheetOffsetField = WriteBoundSheet(stream, SheetName);
    WriteCellTexts(stream, Rows, Columns, Cell);
    WriteEof(stream);

    // The globals' EOF was just written, so the current position is where the worksheet's BOF
    // starts.
    stream.PatchU32(sheetOffsetField, static_cast<uint32_t>(stream.Position()));
    WriteBof(stream, SubstreamKind::Worksheet);
    // Rows is passed as 32 bits because 65536 does not fit in 16; at most 256 columns fit in
    // uint16_t.
    WriteDimensions(stream, static_cast<uint32_t>(Rows), static_cast<uint16_t>(Columns));
    WriteCells(stream, Rows, Columns);
    WriteWindow2(stream);
    WriteEof(stream);

    // The zeros follow the worksheet's EOF. For example, a 1000-byte stream gets 3096 zero bytes.
    if (stream.Position() < MinimumStreamSize) stream.PutZeros(static_cast<size_t>(MinimumStreamSize - stream.Position()));
    stream.Flush();
}

}  // namespace zebtable::workbook
