// Copy and paste of ranges as tab-separated text, what spreadsheets copy and
// paste, and the fill of a selection with the text just typed (Ctrl+Enter):
// checked whole by the input rules and written as one change, or not at all.
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <sstream>

#include "MainWindow.h"
#include "TextConversion.h"
#include "cells/CellBatch.h"
#include "cells/PastePlan.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "formats/DelimitedWriter.h"

namespace zebedit {
namespace {

// The most refused cells a message lists.
constexpr size_t ListedRefusals = 20;

}  // namespace

// Copies the bounding rectangle of the selection, not just the selected cells: any unselected cell
// inside it is written as an empty field, so the pasted shape matches the grid. For example,
// selecting only (row 0, column 1) and (row 2, column 3) writes 3 rows of 3 fields, with 7 of them
// empty.
void MainWindow::CopyCells() {
    const GridModel &grid = gridView->Grid();
    const QModelIndexList selected = gridView->selectionModel()->selectedIndexes();
    if (!grid.HasTable() || selected.isEmpty()) return;
    // The bounds start past the opposite ends (top at the row count, bottom at -1), so the first
    // selected index sets all four; the empty check above guarantees at least one.
    int top = grid.rowCount(), bottom = -1, left = grid.columnCount(), right = -1;
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    std::ostringstream text;
    zebtable::formats::DelimitedWriter writer(text, zebtable::formats::DelimitedFormat::Tsv);
    // Whole columns carry their field names as a first row.
    const bool wholeColumns = top == 0 && bottom == grid.ShownRecordCount() - 1 &&
                              static_cast<int>(selected.size()) == (bottom + 1) * (right - left + 1);
    std::vector<std::string> row;
    // Whole columns means the rectangle starts at row 0, ends at the last shown record, and holds
    // exactly as many selected indexes as cells. For example, 2 columns of 50 records need 100
    // selected indexes, so a gap in the selection drops the header row.
    if (wholeColumns) {
        for (int column = left; column <= right; ++column)
            row.push_back(grid.headerData(column, Qt::Horizontal).toString().toStdString());
        writer.WriteRow(row);
    }
    for (int r = top; r <= bottom; ++r) {
        row.clear();
        for (int column = left; column <= right; ++column) {
            const QModelIndex index = grid.index(r, column);
            // Unselected cells inside the rectangle are written as empty strings to keep each row
            // the same width.
            row.push_back(gridView->selectionModel()->isSelected(index) ? index.data().toString().toStdString()
                                                                        : std::string());
        }
        writer.WriteRow(row);
    }
    // Replaces the clipboard's text with the whole tab-separated block, header row first when
    // whole columns were selected.
    QApplication::clipboard()->setText(QString::fromStdString(text.str()));
}

// Pasting does nothing without a shown table, in read-only mode, or with no current cell. The
// placement of the pasted block is left to PlanPaste, which gets the current cell, the field
// names, the record of each shown row and the selection.
void MainWindow::PasteCells() {
    RunAction([this] {
        GridModel &grid = gridView->Grid();
        const auto table = ShownTableName();
        const QModelIndex current = gridView->currentIndex();
        if (!table || readOnly_ || !current.isValid()) return;
        gridView->CloseEditor();

        // The grid's columns are the fields in list order, its rows the
        // records in the order shown.
        zebtable::PasteTarget target;
        target.Anchor = {current.row(), current.column()};
        for (int field = 0; field < grid.FieldCount(); ++field)
            target.Columns.push_back(
                {field, zebtable::NameText(grid.Cells().Fields()[static_cast<size_t>(field)].Name)});
        // Each shown row is mapped to its record number, so the planned changes name records
        // rather than grid rows.
        for (int row = 0; row < grid.ShownRecordCount(); ++row) target.RowRecords.push_back(grid.RecordOfRow(row));
        for (const QModelIndex &index : gridView->selectionModel()->selectedIndexes())
            target.Selected.push_back({index.row(), index.column()});
        // The UTF-8 bytes stay alive in this local until PlanPaste returns, because the plan reads
        // them through a string_view.
        const QByteArray pasted = QApplication::clipboard()->text().toUtf8();
        const zebtable::PastePlan plan =
            zebtable::PlanPaste(std::string_view(pasted.constData(), static_cast<size_t>(pasted.size())), target);
        // A refused plan is thrown before any file is opened, so nothing is written and no change
        // step is begun.
        if (!plan.Refusal.empty()) throw zebtable::ActionError(plan.Refusal);
        const std::vector<zebtable::CellChange> &changes = plan.Changes;
        // An empty plan writes nothing and records no change.
        if (changes.empty()) return;

        WriteCellBatch(*table, changes, QStringLiteral("pasted"), QStringLiteral("the paste of %1 cells"));
    });
}

// Lists at most ListedRefusals refusals. The next one is replaced by a count of the rest and the
// loop ends, so 25 refusals give 20 lines plus "... and 5 more".
QString MainWindow::RefusedCellLines(const std::vector<zebtable::CellChange> &Changes,
                                     const zebtable::BatchResult &Result) const {
    const GridModel &grid = gridView->Grid();
    QStringList lines;
    for (const zebtable::CellRefusal &refusal : Result.Refused) {
        if (static_cast<size_t>(lines.size()) == ListedRefusals) {
            lines << QStringLiteral("... and %1 more").arg(Result.Refused.size() - ListedRefusals);
            break;
        }
        // refusal.Change is an index into the same Changes vector that was passed to
        // WriteCellChanges.
        const zebtable::CellChange &change = Changes[refusal.Change];
        // A field index outside the grid's field list is shown by number rather than by name.
        const bool field = change.Field >= 0 && change.Field < grid.FieldCount();
        lines << QStringLiteral("record %1, %2: \"%3\": %4")
                     .arg(change.Record)
                     .arg(field ? ShownName(grid.Cells().Fields()[static_cast<size_t>(change.Field)].Name)
                                : QStringLiteral("field %1").arg(change.Field))
                     .arg(FromUtf8(change.Text), FromUtf8(refusal.Reason));
    }
    return lines.join(u'\n');
}

// The fill text is the current cell's displayed value. An invalid current cell fills nothing.
void MainWindow::FillSelection() {
    RunAction([this] {
        const QModelIndex current = gridView->currentIndex();
        if (current.isValid()) FillSelectionWith(current.data().toString().toStdString());
    });
}

void MainWindow::FillSelectionWith(const std::string &Text) {
    GridModel &grid = gridView->Grid();
    const auto table = ShownTableName();
    const QModelIndex current = gridView->currentIndex();
    if (!table || readOnly_ || !current.isValid()) return;
    gridView->CloseEditor();

    std::vector<zebtable::CellChange> changes;
    for (const QModelIndex &index : gridView->selectionModel()->selectedIndexes())
        changes.push_back({index.column(), grid.RecordOfRow(index.row()), Text});
    if (changes.empty()) return;

    WriteCellBatch(*table, changes, QStringLiteral("filled"), QStringLiteral("the fill of %1 cells"));
}

// The write session is opened in an inner scope, so the file is closed before the message is shown
// or the table is reloaded.
void MainWindow::WriteCellBatch(const std::string &Table, const std::vector<zebtable::CellChange> &Changes,
                                const QString &Done, const QString &Step) {
    BeforeChange();
    zebtable::BatchResult result;
    {
        zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
        result = zebtable::WriteCellChanges(database, Table, Changes, UserDecimalSeparator());
    }
    // Any refusal means the batch was not written: the message is shown, and no change step is
    // recorded and no reload happens. For example, 3 refused of 40 reads "Nothing was pasted: 3 of
    // the 40 cells are refused."
    if (!result.Refused.empty()) {
        ShowMessageLater(QStringLiteral("Nothing was %1: %2 of the %3 cells are refused.")
                             .arg(Done)
                             .arg(result.Refused.size())
                             .arg(Changes.size()),
                         Caption(zebtable::messages::ErrorCaption), QMessageBox::Critical,
                         RefusedCellLines(Changes, result));
        return;
    }
    // The step text gets the count, for example "the paste of 12 cells", before the grid is
    // reloaded from the file.
    AfterChange(Step.arg(Changes.size()));
    LoadSelectedTable();
}

}  // namespace zebedit
