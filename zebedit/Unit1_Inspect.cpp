// The record inspector beside the grid, or in a window of its own: it
// follows the focused cell and reads the focused record's bytes once per
// move.
#include <QFile>
#include <QTableWidget>
#include <QToolButton>

#include "ActionError.h"
#include "CellHex.h"
#include "InputRules.h"
#include "Schema.h"
#include "Session.h"
#include "StoredRecord.h"
#include "Unit1.h"
#include "Unit1_Inspector.h"
#include "Unit1_Text.h"

namespace zebedit {

void TForm1::ToggleInspector() {
    const bool show = !Inspector1->isVisible();
    Inspector1->setVisible(show);
    InspectorButton->setChecked(show);
    ArrangeGridArea();
    if (show) PostAction([this] { UpdateInspector(); });
}

void TForm1::SetInspectorFloating(bool Floating) {
    inspectorFloating_ = Floating;
    const bool visible = Inspector1->isVisible();
    if (Floating) {
        const QPoint at = Inspector1->mapToGlobal(QPoint(0, 0));
        Inspector1->setParent(this, Qt::Tool);
        Inspector1->resize(560, 520);
        Inspector1->move(at);
    } else {
        Inspector1->setParent(this, Qt::Widget);
    }
    Inspector1->setVisible(visible);
    ArrangeGridArea();
}

void TForm1::UpdateInspector() {
    if (!Inspector1->isVisible()) return;
    const GridModel &grid = StringGrid1->Grid();
    const QModelIndex current = StringGrid1->currentIndex();
    const int record = current.isValid() ? grid.RecordOfRow(current.row()) : -1;
    const auto table = ShownTableName();
    if (!table || record < 0) return Inspector1->ShowNothing(QStringLiteral("No record is focused."));

    std::optional<zebtable::StoredRecord> stored;
    try {
        // One read of the record as the file holds it now.
        const zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
        stored = zebtable::ReadStoredRecord(database, *table, record);
    } catch (const zebtable::ActionError &Error) {
        // Said in the panel, not in a box at every move of the cursor.
        return Inspector1->ShowNothing(QString::fromUtf8(Error.what()));
    }
    if (!stored) return Inspector1->ShowNothing(QStringLiteral("Record %1 is not in the file any more.").arg(record));
    std::vector<RecordInspector::FieldLine> lines;
    for (int field = 0; field < grid.FieldCount(); ++field) {
        const zebtable::FieldInfo &info = grid.Cells().Fields()[static_cast<size_t>(field)];
        lines.push_back({ShownName(info.Name),
                         FromUtf8(zebtable::FieldTypeText(info.Type)),
                         grid.ShownText(field, record),
                         FromUtf8(zebtable::DescribeRange(*ShownField(field))),
                         FromUtf8(zebtable::FieldHexText(stored->Bytes, info)),
                         info.BitOffset,
                         info.BitCount});
    }
    Inspector1->ShowRecord(record, stored->Deleted, stored->Bytes, lines);
    if (current.isValid()) Inspector1->SelectField(current.column());
    ShowReferringCells(record);
    ShowFlagsOfRecord(record);
}

}  // namespace zebedit
