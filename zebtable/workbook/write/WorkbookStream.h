// The whole "Workbook" stream of a one-sheet workbook: the globals (formats,
// the sheet's entry, the shared strings) and the sheet's cells.
#pragma once

#include <cstddef>
#include <string>

#include "Biff8.h"
#include "ByteSink.h"
#include "WorkbookWriter.h"

namespace zebtable::workbook {

// The largest sheet of the format.
using biff8::MaxSheetColumns;
using biff8::MaxSheetRows;

// Raises std::runtime_error naming the limit when a sheet cannot hold Rows x Columns cells.
void CheckSheetSize(size_t Rows, size_t Columns);

// Writes the stream for a sheet named SheetName (already valid as a sheet
// name) of Rows x Columns cells, asking Cell for each cell row by row, then
// again for each number cell row by row (see WriteXlsWorkbook). Sizes beyond
// the sheet limits, a text longer than a cell holds or a number that is not
// finite raise std::runtime_error; what the sink raises passes through.
void WriteWorkbookStream(ByteSink &Sink, const std::u16string &SheetName, size_t Rows, size_t Columns,
                         const SheetCellValue &Cell);

}  // namespace zebtable::workbook
