// Adding a record and removing the current one; each reloads the table.
#include "MainWindow.h"
#include "core/Session.h"
#include "records/RecordCommands.h"

namespace zebedit {

void MainWindow::AddRecordButtonClick() {
    RunAction([this] { AddRecord(); });
}

void MainWindow::AddRecord() {
    const auto table = ShownTableName();
    if (!table || readOnly_ || !Confirm(QStringLiteral("New record will be added. Are You sure?"))) return;
    BeforeChange();
    int added = 0;
    {
        zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
        added = zebtable::AddRecord(database, *table);
    }
    AfterChange(QStringLiteral("the addition of record %1").arg(added));
    // The reload shows the new record and the new counts, in the order the
    // grid was sorted by, with the new record focused.
    LoadSelectedTable(added);
}

void MainWindow::RemoveRecordButtonClick() {
    RunAction([this] { RemoveCurrentRecord(); });
}

void MainWindow::RemoveCurrentRecord() {
    const auto table = ShownTableName();
    if (!table || readOnly_) return;
    // The record is the one the current row shows, also in a sorted grid.
    const int shown = gridView->CurrentRecord();
    if (shown < 0 || !Confirm(QStringLiteral("Record #%1 will be removed. Are You sure?").arg(shown))) return;
    BeforeChange();
    {
        zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
        zebtable::RemoveRecord(database, *table, shown);
    }
    AfterChange(QStringLiteral("the removal of record %1").arg(shown));
    // The record that took its index keeps the focus.
    LoadSelectedTable(shown);
}

}  // namespace zebedit
