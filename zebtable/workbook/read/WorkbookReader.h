// Reads the first worksheet of an Excel 97-2003 workbook (.xls: BIFF8 records
// in an OLE2 compound file) as rows of UTF-8 texts, one row at a time.
//
// Built unless ZEB_WORKBOOK_READER is off (target zebworkbookread, which
// defines ZEB_HAVE_WORKBOOK_READER for its users).
//
// The rows run from the first up to the last row that has a cell with a
// value, each with as many texts as there are columns up to the last column
// with a value in any row. A missing or blank cell reads as an empty text;
// a number as a person expects it (whole numbers without ".0", others in the
// shortest text that reads back exactly, always with '.'); a boolean as TRUE
// or FALSE; an error value as #DIV/0! and the like; a formula as its cached
// result. Cells must come in row order, as spreadsheet programs write them.
//
// Everything in the file is untrusted: a file that is not such a workbook,
// is encrypted or is damaged raises WorkbookError saying what is wrong and,
// for a damaged record, at which offset of the workbook stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "WorkbookError.h"

namespace zebtable::workbook {

class WorkbookReader {
  public:
    // Opens the workbook at Path and reads what comes before the sheet's
    // rows: the sheet's name, the shared strings and the sheet's extent.
    static WorkbookReader OpenFile(const std::string &Path);
    // The same for a workbook file's bytes, which must outlive the reader.
    static WorkbookReader OpenBytes(std::span<const uint8_t> Bytes);

    WorkbookReader(WorkbookReader &&) noexcept;
    WorkbookReader &operator=(WorkbookReader &&) noexcept;
    ~WorkbookReader();

    // The first worksheet's name, as UTF-8.
    const std::string &SheetName() const;
    // The rows and columns the reader hands out.
    size_t RowCount() const;
    size_t ColumnCount() const;

    // Replaces Row with the next row's ColumnCount() texts and returns true,
    // or returns false after the last row. A damaged cell raises
    // WorkbookError; every later call raises the same.
    bool ReadRow(std::vector<std::string> &Row);
    // The 1-based number of the row last read (as the spreadsheet numbers
    // it); 0 before the first.
    size_t RowNumber() const;

  private:
    struct Impl;
    explicit WorkbookReader(std::unique_ptr<Impl> Opened);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zebtable::workbook
