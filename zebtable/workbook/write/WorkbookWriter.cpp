/*
 * Writes a one-sheet workbook to Path: the size is checked before any file is touched, the
 * compound file is built inside a FileReplacement for Path, and the Workbook stream gets a
 * sanitised sheet name. The text-only overload wraps each text as a cell without a number.
 */
#include "WorkbookWriter.h"

#include "CompoundFile.h"
#include "FileReplacement.h"
#include "SheetName.h"
#include "WorkbookStream.h"

namespace zebtable {

void WriteXlsWorkbook(const std::string &Path, const std::u16string &SheetName, size_t Rows, size_t Columns,
                      const SheetCellValue &Cell) {
    using namespace workbook;
    // A table the format cannot hold is refused before any file is touched.
    CheckSheetSize(Rows, Columns);
    zebfile::FileReplacement file(Path);
    {
        // The braces end the container's life before Commit runs. An exception thrown before
        // Commit skips it.
        CompoundFileWriter container(file);
        WriteWorkbookStream(container.Workbook(), SanitiseSheetName(SheetName), Rows, Columns, Cell);
        container.Close();
    }
    file.Commit();
}

void WriteXlsWorkbook(const std::string &Path, const std::u16string &SheetName, size_t Rows, size_t Columns,
                      const SheetCellText &Cell) {
    WriteXlsWorkbook(Path, SheetName, Rows, Columns, [&Cell](size_t Row, size_t Column) {
        return SheetCell{Cell(Row, Column), std::nullopt};
    });
}

}  // namespace zebtable
