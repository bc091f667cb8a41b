// The record inspector beside the grid, or in a window of its own: it
// follows the focused cell and reads the focused record's bytes once per
// move.
#include <QFile>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>

#include "MainWindow.h"
#include "RecordInspector.h"
#include "TextConversion.h"
#include "cells/CellHex.h"
#include "cells/InputRules.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "records/StoredRecord.h"

namespace zebedit {

void MainWindow::ToggleInspector() {
    const bool show = !recordInspector->isVisible();
    recordInspector->setVisible(show);
    inspectorButton->setChecked(show);
    ArrangeGridArea();
    // The inspector reads the focused record only after it has been shown, through a posted
    // update.
    if (show) PostAction([this] { UpdateInspector(); });
}

void MainWindow::SetInspectorFloating(bool Floating) {
    inspectorFloating_ = Floating;
    const bool visible = recordInspector->isVisible();
    if (Floating) {
        const QPoint at = recordInspector->mapToGlobal(QPoint(0, 0));
        // Made a tool window of its own at the place it held on screen, 560 by 520 in size.
        recordInspector->setParent(this, Qt::Tool);
        recordInspector->resize(560, 520);
        recordInspector->move(at);
    } else {
        // Docking puts it back in the splitter, after the grid.
        gridSplitter->addWidget(recordInspector);
    }
    // Reparenting hides a Qt widget, so the visibility it had before is restored.
    recordInspector->setVisible(visible);
    ArrangeGridArea();
}

void MainWindow::UpdateInspector() {
    if (!recordInspector->isVisible()) return;
    const GridModel &grid = gridView->Grid();
    const QModelIndex current = gridView->currentIndex();
    const int record = current.isValid() ? grid.RecordOfRow(current.row()) : -1;
    const auto table = ShownTableName();
    // Without a shown table or a focused record, the panel shows a message instead of a record.
    if (!table || record < 0) return recordInspector->ShowNothing(QStringLiteral("No record is focused."));

    std::optional<zebtable::StoredRecord> stored;
    try {
        // One read of the record as the file holds it now.
        const zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
        stored = zebtable::ReadStoredRecord(database, *table, record);
    } catch (const zebtable::ActionError &Error) {
        // Said in the panel, not in a box at every move of the cursor.
        return recordInspector->ShowNothing(QString::fromUtf8(Error.what()));
    }
    // A record the file no longer holds gets a message naming its number.
    if (!stored)
        return recordInspector->ShowNothing(QStringLiteral("Record %1 is not in the file any more.").arg(record));
    std::vector<RecordInspector::FieldLine> lines;
    // Each line pairs the field's name, type, shown text and range with its hex text taken from
    // the record's stored bytes.
    for (int field = 0; field < grid.FieldCount(); ++field) {
        const zebtable::FieldInfo &info = grid.Cells().Fields()[static_cast<size_t>(field)];
        lines.push_back({ShownName(info.Name), FromUtf8(zebtable::FieldTypeText(info.Type)),
                         grid.ShownText(field, record), FromUtf8(zebtable::DescribeRange(*ShownField(field))),
                         FromUtf8(zebtable::FieldHexText(stored->Bytes, info)), info.BitOffset, info.BitCount});
    }
    recordInspector->ShowRecord(record, stored->Deleted, stored->Bytes, lines);
    // The line of the focused column is selected.
    if (current.isValid()) recordInspector->SelectField(current.column());
    ShowReferringCells(record);
    ShowFlagsOfRecord(record);
}

}  // namespace zebedit
