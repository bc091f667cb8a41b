// The rows of the first worksheet of a BIFF8 workbook stream.
//
// Opening reads the globals (the sheets' entries and the shared strings) and
// then passes once over the first worksheet's cell records to learn its
// extent: the rows up to the last one with a value, and the columns up to the
// last one with a value in any row. Rows are then read one at a time, each of
// that many texts, empty where a cell holds no value.
//
// Cells must come in row order, as spreadsheet programs write them (the
// columns of a row in any order); a sheet whose rows go back raises
// WorkbookError when opened. A second cell at the same place replaces the
// first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "BiffRecordReader.h"
#include "RandomAccessInput.h"
#include "SharedStrings.h"
#include "SheetCells.h"

namespace zebtable::workbook {

class WorkbookStreamReader {
  public:
    // Reads the stream in Source, which must outlive the reader. Raises
    // WorkbookError for a stream that is not a BIFF8 workbook with a
    // worksheet, is encrypted, or is damaged.
    explicit WorkbookStreamReader(compound::RandomAccessInput &Source);

    const std::string &SheetName() const { return sheetName_; }
    size_t RowCount() const { return rows_; }
    size_t ColumnCount() const { return columns_; }

    // Replaces Row with the next row's ColumnCount() texts and returns true,
    // or returns false after the last row. Raises WorkbookError for a damaged
    // cell; every later call raises the same.
    bool ReadRow(std::vector<std::string> &Row);
    // The 1-based number of the row last read; 0 before the first.
    size_t RowNumber() const { return nextRow_; }

  private:
    void ReadGlobals();
    void ReadBoundSheet();
    void MeasureSheet();
    bool FillRow(std::vector<std::string> &Row);

    BiffRecordReader reader_;
    SharedStrings strings_;
    std::string sheetName_;
    std::optional<uint64_t> sheetOffset_;
    size_t rows_ = 0;
    size_t columns_ = 0;

    std::optional<SheetCells> cells_;  // the pass that hands out the texts
    bool havePending_ = false;         // pending_ holds the next cell, read ahead
    CellPosition pending_;
    std::string pendingText_;
    size_t nextRow_ = 0;  // index of the next row to hand out
    std::optional<std::string> failure_;
};

}  // namespace zebtable::workbook
