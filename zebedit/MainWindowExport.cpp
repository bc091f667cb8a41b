// Exporting the shown grid to an Excel 97-2003 workbook beside the database.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "exchange/ExportName.h"
#include "MainWindow.h"
#include "TextConversion.h"
#include "WorkbookWriter.h"

namespace zebedit {

void MainWindow::ExportButtonClick() {
    RunAction([this] { ExportGrid(); });
}

void MainWindow::ExportGrid() {
    const auto table = ShownTableName();
    if (!table) return;
    // Named after the table, in the database's folder, whatever characters
    // the stored name holds.
    const QString path = QFileInfo(DatabaseFileName)
                             .absoluteDir()
                             .filePath(QString::fromStdString(zebtable::ExportFileName(*table, ".xls")));
    if (QFileInfo::exists(path) &&
        !Confirm(QStringLiteral("%1 already exists. Replace it?").arg(QDir::toNativeSeparators(path))))
        return;
    const GridModel &grid = gridView->Grid();
    try {
        // What the grid shows, fixed row and column included, in its order.
        zebtable::WriteXlsWorkbook(QFile::encodeName(path).toStdString(), FromLatin1(*table).toStdU16String(),
                                   static_cast<size_t>(grid.GridRowCount()), static_cast<size_t>(grid.GridColumnCount()),
                                   [&grid](size_t Row, size_t Column) {
                                       return grid.GridCell(static_cast<int>(Column), static_cast<int>(Row)).toStdU16String();
                                   });
    } catch (const std::runtime_error &Error) {
        ShowError(QStringLiteral("The table could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(Error.what())));
        return;
    }
    ShowMessageLater(QStringLiteral("Table saved to: ") + QDir::toNativeSeparators(path), Caption(zebtable::messages::InformationCaption), QMessageBox::Information);
}

}  // namespace zebedit
