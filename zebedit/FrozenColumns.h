// The grid's frozen columns: the first shown columns, counted in the order
// the header shows them, stay at the left while the grid scrolls right, as a
// spreadsheet's do. They are a second table view laid over the left of the
// grid: it shares the grid's model and selection, shows the frozen columns
// only, with the grid's widths, order and sort, has no scroll bars and
// follows the grid's rows as they scroll. The grid keeps the keyboard; a
// frozen cell is edited in this view, where the user sees it, and reports
// its edits as the grid's.
#pragma once

#include <QAbstractItemView>
#include <QTableView>

namespace zebedit {

class FilterHeader;
class GridView;

class FrozenColumns : public QTableView {
    Q_OBJECT

  public:
    FrozenColumns(GridView &Grid, FilterHeader &Filters);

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

    // Takes the grid's columns (order, widths, what is frozen, the sort)
    // and its place, after any change of them.
    void Follow();
    // Opens the in-place editor of a frozen cell, as the grid would.
    bool EditCell(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) { return edit(Index, Trigger, Event); }
    // Ends an in-place edit open here, without its final report.
    void CloseEditor();

  protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;
    void scrollTo(const QModelIndex &Index, ScrollHint Hint = EnsureVisible) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;

  private:
    void PlaceOverGrid();

    GridView &grid_;
    int count_ = 0;
    bool following_ = false;
    QAbstractItemView::ScrollMode gridScrollMode_;
};

}  // namespace zebedit
