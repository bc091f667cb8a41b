// Any bytes as the workbook stream of an Excel 97-2003 file (the BIFF8
// records inside the compound file, which libgsf reads): open it and read
// every row of its first worksheet.
//
// What must hold:
//  - nothing crashes, and nothing but WorkbookError is raised;
//  - the sheet has at most 256 columns and 65536 rows;
//  - every row has ColumnCount() texts of valid UTF-8, rows are numbered one
//    after another, and RowCount() rows are read before the end, which
//    stays the end;
//  - a damaged cell that stops the reading stops every later call the same
//    way.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RandomAccessInput.h"
#include "formats/Utf8.h"
#include "fuzz_support.h"
#include "workbook/read/WorkbookError.h"
#include "workbook/read/WorkbookStreamReader.h"

using namespace zebtable::formats;
using zebtable::workbook::WorkbookError;
namespace workbook = zebtable::workbook;
namespace compound = zebtable::compound;
using zebfuzz::Check;

namespace {

// A sheet of many cells from a short input (one cell in its far corner)
// costs time for every empty text: only its first rows are read.
constexpr size_t CellsReadInFull = size_t{1} << 18;
constexpr size_t RowsOfALargeSheet = 64;

void ReadRows(workbook::WorkbookStreamReader &Reader) {
    const size_t rows = Reader.RowCount(), columns = Reader.ColumnCount();
    Check(columns <= 256 && rows <= 65536, "a sheet beyond 256 columns or 65536 rows");
    Check((rows == 0) == (columns == 0), "a sheet with rows but no columns, or columns but no rows");
    const size_t toRead = rows * columns <= CellsReadInFull ? rows : RowsOfALargeSheet;
    std::vector<std::string> row;
    std::string failure;
    try {
        for (size_t r = 0; r < toRead; ++r) {
            Check(Reader.ReadRow(row), "fewer rows than RowCount()");
            Check(Reader.RowNumber() == r + 1, "rows not numbered one after another");
            Check(row.size() == columns, "a row of another width than ColumnCount()");
            for (const std::string &text : row) {
                Check(FindInvalidUtf8(text) == std::string_view::npos, "a cell's text is not valid UTF-8");
            }
        }
        if (toRead == rows) {
            Check(!Reader.ReadRow(row), "more rows than RowCount()");
            Check(!Reader.ReadRow(row), "a row after the end");
        }
        return;
    } catch (const WorkbookError &error) {
        failure = error.what();
    }
    try {
        Reader.ReadRow(row);
    } catch (const WorkbookError &error) {
        Check(failure == error.what(), "a call after a failure fails differently");
        return;
    }
    Check(false, "a call after a failure succeeds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    compound::MemoryInput source(std::span<const uint8_t>(Data, Size));
    try {
        workbook::WorkbookStreamReader reader(source);
        ReadRows(reader);
    } catch (const WorkbookError &) {}
    return 0;
}
