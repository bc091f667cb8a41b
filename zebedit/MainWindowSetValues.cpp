// Set Values: the focused column's cells set by expression over the selected
// rows (or every shown row), previewed, then written as one step.
#include <QItemSelectionModel>
#include <QMenu>
#include <set>

#include "MainWindow.h"
#include "SetValuesDialog.h"
#include "TextConversion.h"
#include "core/ActionError.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "expressions/TableUpdate.h"

namespace zebedit {

void MainWindow::SetValues() {
    RunAction([this] { SetValuesNow(); });
}

void MainWindow::SetValuesNow() {
    {
        GridModel &grid = gridView->Grid();
        const auto table = ShownTableName();
        const QModelIndex current = gridView->currentIndex();
        if (!table || readOnly_ || !current.isValid()) return;
        gridView->CloseEditor();
        const zebtable::FieldInfo *field = ShownField(current.column());
        if (!field) return;

        // The rows of a selection of more than one row, else every row shown.
        std::set<int> rows;
        for (const QModelIndex &index : gridView->selectionModel()->selectedIndexes()) rows.insert(index.row());
        const bool selected = rows.size() > 1;
        if (!selected)
            for (int row = 0; row < grid.ShownRecordCount(); ++row) rows.insert(row);
        zebtable::UpdateRequest base;
        base.Table = zebtable::NameText(*table);
        base.Set = {{zebtable::NameText(field->Name), {}}};
        std::vector<int32_t> records;
        for (const int row : rows) records.push_back(grid.RecordOfRow(row));
        base.Records = records;
        const QString scope = selected ? QStringLiteral("the %1 selected rows").arg(records.size())
                                       : QStringLiteral("the %1 rows shown").arg(records.size());
        const std::string separator = UserDecimalSeparator();
        const std::string path = FileArgument();
        // Each preview reads the file in a session of its own, closed before
        // the dialog takes the next key.
        SetValuesDialog dialog(this, base, scope, [&](const zebtable::UpdateRequest &Request) {
            const zebtable::Session database(path, zebtable::Session::Access::Read);
            return zebtable::PlanUpdate(database, Request, separator);
        });
        if (RunDialog(dialog) != QDialog::Accepted || !dialog.Plan() || dialog.Plan()->Refused()) return;
        const zebtable::UpdatePlan plan = *dialog.Plan();
        if (plan.Changes.empty()) return;
        BeforeChange();
        {
            zebtable::Session database(path, zebtable::Session::Access::Write);
            // Raises ActionError, writing nothing, when the file changed
            // since the preview.
            zebtable::ApplyUpdate(database, dialog.Request(), separator, &plan);
        }
        AfterChange(QStringLiteral("the setting of %1 values").arg(plan.Changes.size()));
        LoadSelectedTable();
        ShowStatus(QStringLiteral("%1 values set").arg(plan.Changes.size()));
    }
}

void MainWindow::ShowCellMenu(const QPoint &Global) {
    if (!gridView->Grid().HasTable()) return;
    QMenu menu(this);
    QAction *set =
        menu.addAction(QStringLiteral("Set Values\u2026"), this, [this] { PostAction([this] { SetValuesNow(); }); });
    set->setEnabled(!readOnly_ && gridView->currentIndex().isValid());
    menu.exec(Global);
}

}  // namespace zebedit
