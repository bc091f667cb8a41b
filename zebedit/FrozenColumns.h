// The grid's frozen columns: the first shown columns, counted in the order
// the header shows them, stay at the left while the grid scrolls right, as a
// spreadsheet's do. They are a second table view laid over the left of the
// grid: it shares the grid's model and selection, shows the frozen columns
// only, with the grid's widths, order and sort, has no scroll bars and
// follows the grid's rows as they scroll. The grid keeps the keyboard; a
// frozen cell is edited in this view, where the user sees it.
//
// The grid makes this view as its child, connects its clicks and menus to
// its own reports and places it; the view knows the grid as a table view.
#pragma once

#include <QAbstractItemView>
#include <QTableView>
#include <functional>

namespace zebedit {

class FilterHeader;

class FrozenColumns : public QTableView {
    Q_OBJECT

  public:
    // The grid's own moves of the focus and opening of editors, which a
    // table view keeps to itself: a move or an edit started here is the
    // grid's.
    struct GridMoves {
        std::function<QModelIndex(CursorAction, Qt::KeyboardModifiers)> MoveCursor;
        std::function<bool(const QModelIndex &, EditTrigger, QEvent *)> Edit;
    };

    FrozenColumns(QTableView &Grid, FilterHeader &Filters, GridMoves Moves);

    // How many shown columns from the left are frozen (0: none); the count
    // stays when columns are hidden, shown or moved, and the columns it
    // freezes follow them.
    int Count() const { return count_; }
    void SetCount(int Count);
    // Freezes the shown columns from the left up to and including Column.
    void FreezeUpTo(int Column);
    // Whether the grid's Column lies in this view now.
    bool IsFrozen(int Column) const;
    // The width the frozen columns cover at the left of the grid's cells.
    int CoveredWidth() const;

    // Takes the grid's columns (order, widths, what is frozen, the sort),
    // after any change of them, and is shown while any column is frozen;
    // the grid then places it.
    void Follow();
    // Opens the in-place editor of a frozen cell, as the grid would.
    bool EditCell(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) { return edit(Index, Trigger, Event); }
    // Ends an in-place edit that is open here, without its final report.
    void CloseEditor();

  protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;
    void scrollTo(const QModelIndex &Index, ScrollHint Hint = EnsureVisible) override;
    void wheelEvent(QWheelEvent *Event) override;

  private:
    QTableView &grid_;
    GridMoves moves_;
    int count_ = 0;
    bool following_ = false;
};

}  // namespace zebedit
