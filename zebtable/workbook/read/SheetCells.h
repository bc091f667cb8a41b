// The cells of one worksheet that hold a value, in the order of their
// records: LABELSST (a shared string), LABEL, NUMBER, RK, MULRK, BOOLERR and
// FORMULA (its cached result; a string result from the STRING record after
// it). BLANK and MULBLANK cells hold no value and are passed over, as are the
// records of a chart or other substream inside the sheet.
//
// Texts are what a spreadsheet shows for a cell in the General format:
// numbers as CellNumberText writes them, booleans as TRUE and FALSE, errors
// as #DIV/0! and the like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BiffRecordReader.h"
#include "SharedStrings.h"

namespace zebtable::workbook {

struct CellPosition {
    uint32_t Row = 0;
    uint32_t Column = 0;
};

class SheetCells {
  public:
    // Starts at the sheet whose BOF record is at Offset; Reader and Strings
    // must outlive this object, and Reader is used by nothing else meanwhile.
    // With WantTexts false only the cells' positions are read. Raises
    // WorkbookError unless a worksheet's BOF record is there.
    SheetCells(BiffRecordReader &Reader, const SharedStrings &Strings, uint64_t Offset, bool WantTexts);

    // The next cell with a value and, when texts are wanted, its text. False
    // after the sheet's EOF record. A malformed cell record, a column beyond
    // the sheet's 256 or a stream that ends before the EOF record raises
    // WorkbookError.
    bool Next(CellPosition &At, std::string &Text);

  private:
    bool NextRecord();
    bool TakeMulRk(CellPosition &At, std::string &Text);
    void ReadCell(CellPosition &At, std::string &Text);
    void ReadFormulaResult(const uint8_t *Result, std::string &Text);
    void ReadFormulaString(std::string &Text);
    CellPosition PositionOf(const uint8_t *Data) const;
    void RequireLength(size_t Length) const;

    BiffRecordReader &reader_;
    const SharedStrings &strings_;
    const bool wantTexts_;
    bool ended_ = false;

    // The values of the MULRK record being handed out, one cell at a time.
    std::vector<uint8_t> mulRk_;
    size_t mulRkNext_ = 0;
    size_t mulRkCount_ = 0;
};

}  // namespace zebtable::workbook
