// Exporting the shown grid to an Excel 97-2003 workbook beside the database.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MainWindow.h"
#include "TextConversion.h"
#include "core/ActionError.h"
#include "exchange/ExportName.h"
#include "exchange/TableExport.h"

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
        // What the grid shows, fixed row and column included, in its order,
        // with number cells as numbers, as the command line's export writes them.
        std::vector<zebtable::FieldKind> kinds;
        for (const zebtable::FieldInfo &field : grid.Cells().Fields()) kinds.push_back(field.Kind);
        kinds.resize(static_cast<size_t>(grid.columnCount()), zebtable::FieldKind::Text);
        zebtable::ExportShownCellsToWorkbook(
            QFile::encodeName(path).toStdString(), FromLatin1(*table).toStdString(),
            static_cast<size_t>(grid.GridRowCount()), kinds, [&grid](size_t Row, size_t Column) {
                return grid.GridCell(static_cast<int>(Column), static_cast<int>(Row)).toStdString();
            });
    } catch (const zebtable::ActionError &Error) {
        ShowError(QString::fromStdString(Error.what()));
        return;
    }
    ShowMessageLater(QStringLiteral("Table saved to: ") + QDir::toNativeSeparators(path),
                     Caption(zebtable::messages::InformationCaption), QMessageBox::Information);
}

}  // namespace zebedit
