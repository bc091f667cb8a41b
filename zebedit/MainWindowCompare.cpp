// Comparing the open file with another: the differing tables, records and
// cells listed beside the window and shaded in the grid, steps from one
// difference to the next, and the other file's value or record copied into
// the open file, each copy saved once and undone as one step.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "ComparePanel.h"
#include "FileDialog.h"
#include "MainWindow.h"
#include "TextConversion.h"
#include "WindowPlacement.h"
#include "changes/Diff.h"
#include "changes/FileCompare.h"
#include "core/ActionError.h"
#include "core/NameText.h"
#include "core/Session.h"

namespace zebedit {
namespace {

// The conflicts of a copy, as the message that says nothing was written.
QString ConflictMessage(const zebtable::PatchOutcome &Outcome) {
    // One line per conflict, giving the change and its reason, is appended under the opening
    // sentence.
    QString text = QStringLiteral("Nothing was copied: the open file no longer holds what the comparison showed.");
    for (const zebtable::PatchConflict &conflict : Outcome.Conflicts)
        text += QStringLiteral("\n%1: %2").arg(FromUtf8(conflict.Change), FromUtf8(conflict.Reason));
    return text;
}

// The open file is read whole and closed before the other is opened: the
// other may be the open file itself.
std::vector<zebtable::TableComparison> CompareFiles(const std::string &Open, const std::string &Other) {
    const zebtable::FirstDatabase open = [&Open] {
        const zebtable::Session database(Open, zebtable::Session::Access::Read);
        return zebtable::FirstDatabase(database, {});
    }();
    const zebtable::Session other(Other, zebtable::Session::Access::Read);
    // Only the other file is open while the two are compared; the open file's contents come from
    // the copy read above.
    return zebtable::CompareFiles(open, other);
}

}  // namespace

// Needs an open database. The dialog starts in the folder of the open file, and choosing a file
// replaces any earlier comparison.
void MainWindow::CompareWithFile() {
    RunAction([this] {
        if (DatabaseFileName.isEmpty()) return;
        gridView->CloseEditor();
        QFileDialog dialog(this, QStringLiteral("Compare with"));
        dialog.setObjectName(QStringLiteral("CompareFileDialog"));
        MakeChooseOnly(dialog);
        dialog.setNameFilter(DatabaseFilter());
        dialog.setDirectory(QFileInfo(DatabaseFileName).absolutePath());
        // Cancelling, or accepting with no file, leaves the current comparison and panel
        // untouched.
        if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        // The chosen file is stored before the refresh, because RefreshComparison reads
        // compareFile_.
        compareFile_ = dialog.selectedFiles().first();
        RefreshComparison();
        ShowOnScreen(*comparePanel, *this);
    });
}

// The list rows and compareLines_ are built in step: each added row gets one entry of (table
// index, cell index or -1), so a row number from the list indexes compareLines_ directly. Any
// change that adds a row must also add an entry.
void MainWindow::RefreshComparison() {
    comparison_.clear();
    compareLines_.clear();
    comparePanel->Differences->clear();
    if (compareFile_.isEmpty()) return;
    comparison_ = CompareFiles(FileArgument(), QFile::encodeName(compareFile_).toStdString());
    int tables = 0;
    size_t cells = 0;
    for (size_t t = 0; t < comparison_.size(); ++t) {
        const zebtable::TableComparison &table = comparison_[t];
        // Tables with no difference get no row at all.
        if (!table.Differs()) continue;
        ++tables;
        // The cell total in the title counts only the differing cells of differing tables.
        cells += table.Cells.size();
        QStringList facts;
        if (!table.InOther) facts << QStringLiteral("only in this file");
        if (!table.InOpen) facts << QStringLiteral("only in the other file");
        if (table.FieldsDiffer) facts << QStringLiteral("fields differ");
        if (!table.Cells.empty()) facts << QStringLiteral("%1 cell(s)").arg(table.Cells.size());
        if (!table.DeletedDiffer.empty())
            facts << QStringLiteral("%1 deleted state(s)").arg(table.DeletedDiffer.size());
        if (table.RecordsOnlyInOpen > 0) facts << QStringLiteral("%1 record(s) only here").arg(table.RecordsOnlyInOpen);
        if (table.RecordsOnlyInOther > 0)
            facts << QStringLiteral("%1 record(s) only there").arg(table.RecordsOnlyInOther);
        comparePanel->Differences->addItem(
            QStringLiteral("Table %1: %2").arg(FromUtf8(table.Table), facts.join(QStringLiteral(", "))));
        // A table's heading row points at no cell, so choosing it moves nothing.
        compareLines_.emplace_back(static_cast<int>(t), -1);
        for (size_t c = 0; c < table.Cells.size(); ++c) {
            const zebtable::CellDifference &cell = table.Cells[c];
            comparePanel->Differences->addItem(
                QStringLiteral("    record %1, field %2: %3 | %4")
                    .arg(cell.Record)
                    .arg(FromUtf8(cell.FieldName), FromUtf8(cell.OpenText), FromUtf8(cell.OtherText)));
            compareLines_.emplace_back(static_cast<int>(t), static_cast<int>(c));
        }
        // Records whose deleted state differs get a row each, with no cell index. The state is
        // "this file" when the record is in DeletedInOpen, and otherwise "the other file".
        for (const int record : table.DeletedDiffer) {
            const bool here =
                std::find(table.DeletedInOpen.begin(), table.DeletedInOpen.end(), record) != table.DeletedInOpen.end();
            comparePanel->Differences->addItem(
                QStringLiteral("    record %1: deleted in %2 only")
                    .arg(record)
                    .arg(here ? QStringLiteral("this file") : QStringLiteral("the other file")));
            compareLines_.emplace_back(static_cast<int>(t), -1);
        }
    }
    comparePanel->Title->setText(tables == 0 ? QStringLiteral("%1 holds the same as this file.").arg(compareFile_)
                                             : QStringLiteral("Compared with %1: %2 table(s) differ, %3 cell(s).")
                                                   .arg(compareFile_)
                                                   .arg(tables)
                                                   .arg(cells));
    // The shading is refreshed for whichever table the grid shows now.
    MarkDifferences();
}

// Many calls before the posted action runs make one refresh. The flag is cleared before
// refreshing, so a request made during the refresh posts another.
void MainWindow::RefreshComparisonLater() {
    if (compareRefreshPosted_ || compareFile_.isEmpty()) return;
    compareRefreshPosted_ = true;
    PostAction([this] {
        compareRefreshPosted_ = false;
        RefreshComparison();
    });
}

// The shown table is matched by its NameText against the compared table names. The result is null
// with no shown table, no comparison, or a table that was not compared.
const zebtable::TableComparison *MainWindow::ShownComparison() const {
    const auto table = ShownTableName();
    if (!table || compareFile_.isEmpty()) return nullptr;
    const std::string shown = zebtable::NameText(*table);
    for (const zebtable::TableComparison &compared : comparison_)
        if (compared.Table == shown) return &compared;
    return nullptr;
}

// With no matching comparison the list is empty, which clears every shaded cell.
void MainWindow::MarkDifferences() {
    std::vector<zebtable::CellRef> cells;
    if (const zebtable::TableComparison *table = ShownComparison())
        for (const zebtable::CellDifference &cell : table->Cells) cells.push_back({cell.Field, cell.Record});
    gridView->Grid().SetDifferences(cells);
}

// Differing cells of records not shown (row below 0) are skipped, and the rest are sorted by row,
// then field. upper_bound finds the first cell after the current one; lower_bound minus one finds
// the last cell before it. Both wrap around. For example, with (2,1) and (5,0) and the current
// cell at (2,1), forward gives (5,0), and backward wraps from the start to (5,0).
void MainWindow::StepToDifference(bool Forward) {
    const zebtable::TableComparison *table = ShownComparison();
    if (!table || table->Cells.empty()) return;
    const GridModel &grid = gridView->Grid();
    // The differing cells in the order the grid shows them.
    std::vector<std::pair<int, int>> shown;  // row, field
    for (const zebtable::CellDifference &cell : table->Cells) {
        const int row = grid.RowOfRecord(cell.Record);
        if (row >= 0) shown.emplace_back(row, cell.Field);
    }
    if (shown.empty()) return;
    std::sort(shown.begin(), shown.end());
    const QModelIndex current = gridView->currentIndex();
    // With no current cell, (-1,-1) is before every cell, so forward gives the first and backward
    // wraps to the last.
    const std::pair<int, int> at = current.isValid() ? std::pair(current.row(), current.column()) : std::pair(-1, -1);
    auto next =
        Forward ? std::upper_bound(shown.begin(), shown.end(), at) : std::lower_bound(shown.begin(), shown.end(), at);
    if (Forward) {
        if (next == shown.end()) next = shown.begin();
    } else {
        next = next == shown.begin() ? shown.end() - 1 : next - 1;
    }
    const QModelIndex index = grid.index(next->first, next->second);
    gridView->setCurrentIndex(index);
    gridView->scrollTo(index);
}

void MainWindow::NextDifference() { StepToDifference(true); }
void MainWindow::PreviousDifference() { StepToDifference(false); }

void MainWindow::CopyFromOtherFile(bool WholeRecord) {
    RunAction([this, WholeRecord] {
        const auto table = ShownTableName();
        if (!table || readOnly_ || compareFile_.isEmpty()) return;
        gridView->CloseEditor();
        const QModelIndex current = gridView->currentIndex();
        // An invalid current cell or a row with no record gives -1, which is refused below.
        const int record = current.isValid() ? gridView->Grid().RecordOfRow(current.row()) : -1;
        if (record < 0) throw zebtable::ActionError("Choose the cell or the record to copy first.");
        const std::string name = zebtable::NameText(*table);
        const std::string other = QFile::encodeName(compareFile_).toStdString();
        BeforeChange();
        // The other file is read and closed first: it may be this file.
        zebtable::RecordTexts theirs;
        {
            const zebtable::Session database(other, zebtable::Session::Access::Read);
            // Reads the same record number of the same table from the other file.
            theirs = zebtable::ReadRecordTexts(database, name, record);
        }
        zebtable::PatchOutcome outcome;
        {
            zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
            // For a single value the current grid column is used as the field index.
            outcome = WholeRecord ? zebtable::CopyRecordFrom(database, theirs)
                                  : zebtable::CopyValueFrom(database, theirs, current.column());
        }
        // On conflict nothing is written and no step is recorded. If nothing was saved and nothing
        // conflicted, no step is recorded either. In every case the grid and the comparison are
        // reloaded after.
        if (!outcome.Conflicts.empty()) {
            ShowError(ConflictMessage(outcome));
        } else if (outcome.Saved) {
            AfterChange(WholeRecord ? QStringLiteral("the copy of record %1").arg(record)
                                    : QStringLiteral("the copy of a value of record %1").arg(record));
            ShowStatus(QStringLiteral("copied from %1: %2 change(s)")
                           .arg(QFileInfo(compareFile_).fileName())
                           .arg(outcome.Changes.size()));
        }
        // The reload keeps the focus on the copied record and column.
        LoadSelectedTable(record, current.column());
        RefreshComparison();
    });
}

void MainWindow::CopyValueFromOther() { CopyFromOtherFile(false); }
void MainWindow::CopyRecordFromOther() { CopyFromOtherFile(true); }

// Clears the file and both parallel lists together, so ShowDifferenceLine finds no entry, and
// removes all shading.
void MainWindow::CloseComparison() {
    compareFile_.clear();
    comparison_.clear();
    compareLines_.clear();
    comparePanel->hide();
    gridView->Grid().SetDifferences({});
}

// Line is a row of the differences list. Heading rows and deleted-state rows (cell -1), and tables
// missing from the open file, move nothing.
void MainWindow::ShowDifferenceLine(int Line) {
    RunAction([this, Line] {
        if (Line < 0 || static_cast<size_t>(Line) >= compareLines_.size()) return;
        const auto [table, cell] = compareLines_[static_cast<size_t>(Line)];
        const zebtable::TableComparison &compared = comparison_[static_cast<size_t>(table)];
        if (cell < 0 || !compared.InOpen) return;
        const zebtable::CellDifference &difference = compared.Cells[static_cast<size_t>(cell)];
        // Selects the difference's table in the table list by its shown name; if no entry matches,
        // the list selection is left as it is.
        for (int i = 0; i < tableList->count(); ++i) {
            if (tableList->item(i)->text() != FromUtf8(compared.Table)) continue;
            // Quietly: the load below is the one this choice makes.
            const QSignalBlocker quiet(tableList);
            tableList->setCurrentRow(i);
            break;
        }
        // Loads the table with the focus on the differing record and field.
        LoadSelectedTable(difference.Record, difference.Field);
    });
}

}  // namespace zebedit
