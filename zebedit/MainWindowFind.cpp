// Finding, filtering and replacing: the find bar over the shown table, the
// filter boxes under the field names, find in all tables and replace.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "FindAllWindow.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "ReplaceDialog.h"
#include "TextConversion.h"
#include "WindowPlacement.h"
#include "cells/CellBatch.h"
#include "cells/CellFilter.h"
#include "cells/CellSearch.h"
#include "cells/TableCells.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/Session.h"

namespace zebedit {
namespace {

// Find in all tables lists at most this many cells.
constexpr size_t MostHits = 10000;

}  // namespace

// Turns each field's filter box into a ColumnFilter, read with the user's decimal separator, and
// marks each box with its own filter's error text. It then hands the whole set to the grid and
// puts the focus back where it was as far as the new rows allow.
void MainWindow::ApplyFilters() {
    GridModel &grid = gridView->Grid();
    if (!grid.HasTable()) return;
    FilterHeader &boxes = gridView->Filters();
    const QModelIndex current = gridView->currentIndex();
    // The record is taken before SetFilters because a row number means another record once the
    // filters change; the value is -1 when no cell is focused.
    const int focusRecord = current.isValid() ? grid.RecordOfRow(current.row()) : -1;
    const int focusColumn = current.isValid() ? current.column() : 0;
    const std::string separator = UserDecimalSeparator();
    std::vector<zebtable::ColumnFilter> filters;
    for (int field = 0; field < grid.FieldCount(); ++field) {
        const QByteArray text = boxes.BoxText(field).toUtf8();
        filters.push_back(zebtable::ColumnFilter::Parse(*ShownField(field), text.toStdString(), separator));
        boxes.SetBoxError(field, FromUtf8(filters.back().Error()));
    }
    grid.SetFilters(std::move(filters));
    // The focused record keeps the focus while it is shown.
    const int row = grid.RowOfRecord(focusRecord);
    // A focused record that the filters now hide, or the -1 of no focus, gives a negative row, and
    // std::max turns it into the first shown row in the same column. For example, record 7
    // filtered out puts the focus at row 0.
    if (grid.ShownRecordCount() > 0) gridView->setCurrentIndex(grid.index(std::max(row, 0), focusColumn));
    ShowRecordCount();
    // The shown rows changed, so the find bar's matches are counted again, without moving the
    // focus.
    UpdateMatches(false);
}

void MainWindow::OpenFindBar() {
    findBar->Open();
    ArrangeGridArea();
    // Unlike a refilter, opening the bar jumps to the first match at or after the focused cell.
    UpdateMatches(true);
}

void MainWindow::CloseFindBar() {
    findBar->hide();
    ArrangeGridArea();
    // With the bar hidden, no match is current and the grid highlights nothing.
    matches_.clear();
    matchIndex_ = -1;
    gridView->Grid().SetMatches({}, std::nullopt);
    if (findBar->Text->hasFocus() || !findBar->isVisible()) gridView->setFocus();
}

void MainWindow::UpdateMatches(bool MoveToFirst) {
    GridModel &grid = gridView->Grid();
    matches_.clear();
    matchIndex_ = -1;
    const QByteArray needle = findBar->Text->text().toUtf8();
    // A hidden bar, no table or an empty needle means no matches: the highlight is cleared and the
    // count reads zero.
    if (!findBar->isVisible() || !grid.HasTable() || needle.isEmpty()) {
        grid.SetMatches({}, std::nullopt);
        findBar->ShowCount(0, 0);
        return;
    }
    // FindCells searches every cell of the table, including records the filters hide; those have
    // no row and are dropped below.
    const std::vector<zebtable::CellRef> found =
        zebtable::FindCells(grid.Cells(), needle.toStdString(), findBar->Options());
    // In the order the grid shows them: row by row, then field by field.
    std::vector<std::pair<int, int>> shown;  // row, field
    for (const zebtable::CellRef &cell : found) {
        const int row = grid.RowOfRecord(cell.Record);
        if (row >= 0) shown.emplace_back(row, cell.Field);
    }
    // The pairs sort by row, then field, which is the order the grid shows them; matches_ keeps
    // them in that order as (field, record).
    std::sort(shown.begin(), shown.end());
    for (const auto &[row, field] : shown) matches_.emplace_back(field, grid.RecordOfRow(row));
    if (!matches_.empty()) {
        // The first match at or after the focused cell.
        const QModelIndex current = gridView->currentIndex();
        const std::pair<int, int> from =
            current.isValid() ? std::pair(current.row(), current.column()) : std::pair(0, 0);
        // The first match at or after the focused (row, column), found by lower_bound. With
        // matches at (2,1) and (5,0) and the focus at (3,4), the index is 1. With the focus at
        // (6,0) there is no later match, so the search wraps to index 0.
        const auto at = std::lower_bound(shown.begin(), shown.end(), from);
        matchIndex_ = at == shown.end() ? 0 : static_cast<int>(at - shown.begin());
    }
    if (MoveToFirst && matchIndex_ >= 0) {
        ShowMatch(matchIndex_);
        return;
    }
    // Without a move, every found cell is highlighted, no match is current, and the count's first
    // number is 0.
    grid.SetMatches(found, std::nullopt);
    findBar->ShowCount(0, static_cast<int>(matches_.size()));
}

void MainWindow::ShowMatch(int Index) {
    GridModel &grid = gridView->Grid();
    if (matches_.empty()) return;
    // A double modulo wraps the index both ways. With 4 matches, Index -1 gives (-1 + 4) % 4 = 3
    // and Index 4 gives (0 + 4) % 4 = 0. Previous from the first match therefore lands on the
    // last, and Next from the last lands on the first.
    matchIndex_ = (Index % static_cast<int>(matches_.size()) + static_cast<int>(matches_.size())) %
                  static_cast<int>(matches_.size());
    const auto [field, record] = matches_[static_cast<size_t>(matchIndex_)];
    std::vector<zebtable::CellRef> all;
    // The whole match list is highlighted, with the chosen cell passed as the current one.
    for (const auto &[f, r] : matches_) all.push_back({f, r});
    grid.SetMatches(all, zebtable::CellRef{field, record});
    // The row is looked up again from the record, since matches_ holds records and not rows.
    const QModelIndex index = grid.index(grid.RowOfRecord(record), field);
    gridView->setCurrentIndex(index);
    gridView->scrollTo(index);
    // Shown as 1-based, for example "2 of 5".
    findBar->ShowCount(matchIndex_ + 1, static_cast<int>(matches_.size()));
}

void MainWindow::FindNext() {
    if (!findBar->isVisible()) return OpenFindBar();
    if (matches_.empty()) return UpdateMatches(true);
    // A find that has not moved yet starts at the match it shows.
    ShowMatch(findBar->Count->text().contains(QStringLiteral(" of ")) ? matchIndex_ + 1 : matchIndex_);
}

void MainWindow::FindPrevious() {
    if (!findBar->isVisible()) return OpenFindBar();
    if (matches_.empty()) return UpdateMatches(true);
    ShowMatch(matchIndex_ - 1);
}

void MainWindow::ShowColumnMenu(int Field, const QPoint &Global) {
    GridModel &grid = gridView->Grid();
    QHeaderView *header = gridView->horizontalHeader();
    if (!grid.HasTable()) return;
    const zebtable::FieldInfo *info = ShownField(Field);
    QMenu menu(this);
    // Only fields that are neither text nor float get the hex toggle; a field with no info gets
    // none.
    if (info && info->Kind != zebtable::FieldKind::Text && info->Kind != zebtable::FieldKind::Float) {
        QAction *hex = menu.addAction(QStringLiteral("Show in Hex"));
        hex->setCheckable(true);
        hex->setChecked(grid.IsHexColumn(Field));
        // The toggle changes the column at once, while the menu is still running.
        connect(hex, &QAction::toggled, this, [&grid, Field](bool On) { grid.SetHexColumn(Field, On); });
    }
    // Every column, shown or hidden; the last shown one stays.
    QMenu *columns = menu.addMenu(QStringLiteral("Columns"));
    columns->setObjectName(QStringLiteral("ColumnsMenu"));
    for (int f = 0; f < grid.FieldCount(); ++f) {
        QAction *shown = columns->addAction(ShownName(grid.Cells().Fields()[static_cast<size_t>(f)].Name));
        shown->setCheckable(true);
        shown->setChecked(!header->isSectionHidden(f));
        // A shown column can only be unticked while another column is still shown; a hidden column
        // can always be ticked. For example, with 3 columns and 2 hidden, 3 - 2 = 1, so the one
        // shown column's item is disabled.
        shown->setEnabled(header->isSectionHidden(f) || header->count() - header->hiddenSectionCount() > 1);
        connect(shown, &QAction::toggled, this, [header, f](bool On) { header->setSectionHidden(f, !On); });
    }
    // Freezing and Set Values need a field inside the table's range.
    if (Field >= 0 && Field < grid.FieldCount())
        menu.addAction(QStringLiteral("Freeze Columns up to Here"), this,
                       [this, Field] { gridView->FreezeColumnsUpTo(Field); });
    if (gridView->FrozenCount() > 0)
        menu.addAction(QStringLiteral("Unfreeze Columns"), this, [this] { gridView->SetFrozenCount(0); });
    menu.addAction(QStringLiteral("Reset Column Layout"), this, [this] { ResetColumnLayout(); });
    if (Field >= 0 && Field < grid.FieldCount() && !readOnly_) {
        menu.addSeparator();
        // Set Values works on the focused cell, so the focus first moves to this field, in the
        // focused row or in row 0. The edit itself is queued with PostAction rather than run
        // inside the menu's handler.
        menu.addAction(QStringLiteral("Set Values\u2026"), this, [this, Field] {
            const QModelIndex current = gridView->currentIndex();
            gridView->setCurrentIndex(gridView->Grid().index(current.isValid() ? current.row() : 0, Field));
            PostAction([this] { SetValuesNow(); });
        });
    }
    // exec blocks until the menu closes, which keeps the menu and the references its actions
    // capture alive while any of them runs.
    menu.exec(Global);
}

// Find in all tables ---------------------------------------------------------

void MainWindow::ShowFindAll() {
    // An edit still open ends first: the keys typed next are the search's.
    gridView->CloseEditor();
    // The find bar's text is copied in only when this window's own field is empty, so an earlier
    // search typed here stays.
    if (findAllWindow->Text->text().isEmpty()) findAllWindow->Text->setText(findBar->Text->text());
    ShowOnScreen(*findAllWindow, *this);
    findAllWindow->raise();
    // The window takes the keyboard: a focus inside an inactive window
    // would leave the keys with the grid.
    findAllWindow->activateWindow();
    findAllWindow->Text->setFocus(Qt::ShortcutFocusReason);
    findAllWindow->Text->selectAll();
}

void MainWindow::RefreshFindAllLater() {
    // The flag merges refreshes: every call before the posted action runs leads to one search. A
    // window that shows no results is not searched again at all.
    if (findAllRefreshPosted_ || !findAllWindow->ShowsResults()) return;
    findAllRefreshPosted_ = true;
    PostAction([this] {
        // The flag is cleared before the search, so a change made during the search posts a new
        // refresh.
        findAllRefreshPosted_ = false;
        SearchAllTables();
    });
}

void MainWindow::SearchAllTables() {
    const QByteArray needle = findAllWindow->Text->text().toUtf8();
    if (needle.isEmpty() || DatabaseFileName.isEmpty()) return;
    std::vector<FindAllWindow::Hit> hits;
    bool cut = false;
    {
        // The read session lives only in this block, so it is closed before the results are shown.
        zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
        const std::vector<zebtable::TableInfo> tables = zebtable::ReadTables(database);
        for (const zebtable::TableInfo &table : tables) {
            // Once the hit limit is reached, the remaining tables are skipped as well.
            if (table.NameOwner != table.Index || cut) continue;  // a table of an earlier name reads as that one
            std::optional<zebtable::TableCells> cells = ReadCellsWithFeedback(database, table.Index);
            // Hits already gathered from earlier tables are dropped and the window keeps its old
            // results.
            if (!cells) return;  // cancelled
            for (const zebtable::CellRef &cell :
                 zebtable::FindCells(*cells, needle.toStdString(), findAllWindow->Options())) {
                // The limit is checked before a hit is added, so the window gets at most MostHits
                // hits. cut is set only when one more hit exists, so exactly 10000 hits leave it
                // false.
                if (hits.size() == MostHits) {
                    cut = true;
                    break;
                }
                hits.push_back({table.Index, ShownName(table.Name), cell.Record, cell.Field,
                                ShownName(cells->Fields()[static_cast<size_t>(cell.Field)].Name),
                                FromUtf8(cells->CellText(cell.Field, cell.Record))});
            }
        }
    }
    findAllWindow->ShowHits(hits, cut);
}

void MainWindow::ShowHit(int Table, int Record, int Field) {
    {
        // The list's change signals stay quiet; the table is loaded by the explicit call below,
        // with the hit's record and field.
        const QSignalBlocker quiet(tableList);
        tableList->setCurrentRow(Table);
    }
    LoadSelectedTable(Record, Field);
    // The hit's record, even where the filters or the order hid it.
    GridModel &grid = gridView->Grid();
    // If the hit's record has no row, the filter boxes are emptied and applied again so that the
    // record shows.
    if (grid.RowOfRecord(Record) < 0) {
        gridView->Filters().ResetBoxes(grid.FieldCount());
        ApplyFilters();
    }
    const int row = grid.RowOfRecord(Record);
    // The record can still be missing, and then the focus is left where the load put it.
    if (row >= 0) {
        gridView->setCurrentIndex(grid.index(row, Field));
        gridView->scrollTo(gridView->currentIndex());
    }
    // Brings the main window forward from the find-all window.
    activateWindow();
}

// Replace --------------------------------------------------------------------------

void MainWindow::ReplaceCells() {
    RunAction([this] {
        GridModel &grid = gridView->Grid();
        const auto table = ShownTableName();
        // Nothing is done without a shown table, or when the file is read-only.
        if (!table || readOnly_) return;
        const QModelIndex current = gridView->currentIndex();
        // With no focused cell the column is -1 and the dialog gets no field name.
        const int column = current.isValid() ? current.column() : -1;
        const std::string separator = UserDecimalSeparator();
        ReplaceDialog dialog(
            this, column >= 0 ? ShownName(grid.Cells().Fields()[static_cast<size_t>(column)].Name) : QString(),
            [&](const ReplaceDialog::Request &Request) {
                const QByteArray find = Request.Find.toUtf8(), replacement = Request.Replacement.toUtf8();
                return zebtable::PlanReplace(grid.Cells(), find.toStdString(), replacement.toStdString(),
                                             Request.Options,
                                             Request.WholeTable ? std::nullopt : std::optional<int>(column), separator);
            },
            [&grid](const zebtable::CellRef &Cell) {
                return QStringLiteral("record %1, %2")
                    .arg(Cell.Record)
                    .arg(ShownName(grid.Cells().Fields()[static_cast<size_t>(Cell.Field)].Name));
            });
        dialog.FindText->setText(findBar->Text->text());
        if (RunDialog(dialog) != QDialog::Accepted) return;
        // Only the changes accepted in the dialog are written; none means no write and no history
        // step.
        const std::vector<zebtable::CellChange> changes = dialog.Plan().Accepted();
        if (changes.empty()) return;
        // The history step begins before the write session opens and ends after it closes.
        BeforeChange();
        zebtable::BatchResult result;
        {
            // The write session is scoped so that it is closed before the history step ends and
            // the table is reloaded.
            zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
            result = zebtable::WriteCellChanges(database, *table, changes, separator);
        }
        AfterChange(QStringLiteral("the replace of %1 cells").arg(result.Written));
        if (!result.Refused.empty()) {
            // The file changed since it was shown: nothing was written, and
            // the grid shows the file as it is now.
            LoadSelectedTable();
            // The error is raised after the reload, so the grid already shows the file as it is
            // now.
            throw zebtable::ActionError(
                "Nothing was replaced: the file no longer takes " + std::to_string(result.Refused.size()) +
                " of the values (first: " + result.Refused.front().Reason + "). Show the table again and retry.");
        }
        // The grid is reloaded to show the written values.
        LoadSelectedTable();
        ShowStatus(QStringLiteral("%1 cells replaced").arg(result.Written));
    });
}

}  // namespace zebedit
