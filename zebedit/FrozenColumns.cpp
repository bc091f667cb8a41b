#include "FrozenColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>
#include <utility>

#include "FilterHeader.h"

namespace zebedit {
namespace {

// The field names of the frozen columns: as tall as the grid's, with the
// row of filter boxes under them, which the grid's filter header places here
// for the columns this one shows.
class FrozenHeader : public QHeaderView {
  public:
    FrozenHeader(FilterHeader &Names, QWidget *Parent) : QHeaderView(Qt::Horizontal, Parent), names_(Names) {}

    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), names_.sizeHint().height()}; }

  protected:
    void updateGeometries() override {
        setViewportMargins(0, 0, 0, names_.BoxHeight());
        QHeaderView::updateGeometries();
    }

  private:
    FilterHeader &names_;
};

}  // namespace

FrozenColumns::FrozenColumns(QTableView &Grid, FilterHeader &Filters, GridMoves Moves)
    : QTableView(&Grid), grid_(Grid), moves_(std::move(Moves)) {
    setObjectName(QStringLiteral("FrozenColumns"));
    auto *names = new FrozenHeader(Filters, this);
    setHorizontalHeader(names);
    setModel(Grid.model());
    // One selection and one focused cell for both views.
    QItemSelectionModel *own = selectionModel();
    setSelectionModel(Grid.selectionModel());
    delete own;
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(Grid.verticalScrollMode());
    setSelectionBehavior(Grid.selectionBehavior());
    setSelectionMode(Grid.selectionMode());
    setEditTriggers(Grid.editTriggers());
    setTabKeyNavigation(Grid.tabKeyNavigation());
    // The keys stay with the grid: a click here, or the end of an edit,
    // focuses the grid.
    setFocusProxy(&Grid);
    verticalHeader()->hide();

    const QHeaderView &gridNames = *Grid.horizontalHeader();
    names->setFont(gridNames.font());
    names->setMinimumSectionSize(gridNames.minimumSectionSize());
    names->setDefaultAlignment(gridNames.defaultAlignment());
    names->setSectionResizeMode(QHeaderView::Interactive);
    names->setSectionsClickable(true);
    names->setSectionsMovable(true);
    names->setHighlightSections(true);
    names->setSortIndicatorShown(true);
    names->setSortIndicatorClearable(true);
    const QHeaderView &gridRowNames = *Grid.verticalHeader();
    verticalHeader()->setMinimumSectionSize(gridRowNames.minimumSectionSize());
    verticalHeader()->setDefaultSectionSize(gridRowNames.defaultSectionSize());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The same rows as the grid. The grid's scroll position leads; one of
    // this view's (a drag that selects past its edge) is the grid's too
    // while both have the same range, never a position clamped to a range
    // that is still out of date.
    QScrollBar *rows = verticalScrollBar(), *gridRows = Grid.verticalScrollBar();
    connect(gridRows, &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
    connect(rows, &QScrollBar::rangeChanged, this, [rows, gridRows] { rows->setValue(gridRows->value()); });
    connect(rows, &QScrollBar::valueChanged, this, [rows, gridRows](int Value) {
        if (rows->maximum() == gridRows->maximum()) gridRows->setValue(Value);
    });
    connect(&Filters, &FilterHeader::BoxesReset, this, [this] { updateGeometries(); });

    // What the user does to a frozen column is done to the grid's.
    QHeaderView *gridHeader = Grid.horizontalHeader();
    connect(names, &QHeaderView::sectionMoved, this, [this, gridHeader](int, int From, int To) {
        if (!following_) gridHeader->moveSection(From, To);
    });
    connect(names, &QHeaderView::sectionResized, this, [this, gridHeader](int Column, int, int Size) {
        if (!following_ && Size > 0) gridHeader->resizeSection(Column, Size);
    });
    connect(names, &QHeaderView::sortIndicatorChanged, this, [this, gridHeader](int Column, Qt::SortOrder Order) {
        if (!following_) gridHeader->setSortIndicator(Column, Order);
    });

    Filters.SetFrozenHeader(names);
    hide();
    Follow();
}

void FrozenColumns::SetCount(int Count) {
    count_ = std::max(Count, 0);
    Follow();
}

void FrozenColumns::FreezeUpTo(int Column) {
    const QHeaderView &columns = *grid_.horizontalHeader();
    if (Column < 0 || Column >= columns.count()) return;
    int shown = 0;
    for (int visual = 0; visual <= columns.visualIndex(Column); ++visual)
        if (!columns.isSectionHidden(columns.logicalIndex(visual))) ++shown;
    SetCount(shown);
}

bool FrozenColumns::IsFrozen(int Column) const {
    return !isHidden() && Column >= 0 && Column < horizontalHeader()->count() &&
           !horizontalHeader()->isSectionHidden(Column);
}

int FrozenColumns::CoveredWidth() const { return isHidden() ? 0 : width(); }

void FrozenColumns::Follow() {
    if (following_) return;
    following_ = true;
    const QHeaderView &from = *grid_.horizontalHeader();
    QHeaderView &to = *horizontalHeader();
    bool any = false;
    if (to.count() == from.count()) {
        int left = count_;
        for (int visual = 0; visual < from.count(); ++visual) {
            const int column = from.logicalIndex(visual);
            if (to.visualIndex(column) != visual) to.moveSection(to.visualIndex(column), visual);
            const bool frozen = left > 0 && !from.isSectionHidden(column);
            if (frozen) --left;
            any = any || frozen;
            if (to.isSectionHidden(column) == frozen) to.setSectionHidden(column, !frozen);
            if (frozen && to.sectionSize(column) != from.sectionSize(column))
                to.resizeSection(column, from.sectionSize(column));
        }
        if (to.sortIndicatorSection() != from.sortIndicatorSection() ||
            to.sortIndicatorOrder() != from.sortIndicatorOrder())
            to.setSortIndicator(from.sortIndicatorSection(), from.sortIndicatorOrder());
    }
    setVisible(any);
    following_ = false;
}

void FrozenColumns::CloseEditor() {
    if (state() != EditingState) return;
    if (QWidget *editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Keys that move the focus, from an edit ended here with Tab or Enter, move
// it across the whole grid.
QModelIndex FrozenColumns::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    return moves_.MoveCursor(Action, Modifiers);
}

// A cell that is not frozen is edited in the grid.
bool FrozenColumns::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) {
    if (Index.isValid() && !IsFrozen(Index.column())) return moves_.Edit(Index, Trigger, Event);
    return QTableView::edit(Index, Trigger, Event);
}

// The grid scrolls to a cell; this view follows its rows.
void FrozenColumns::scrollTo(const QModelIndex &, ScrollHint) {}

// The wheel scrolls the grid, sideways too.
void FrozenColumns::wheelEvent(QWheelEvent *Event) { QApplication::sendEvent(grid_.viewport(), Event); }

}  // namespace zebedit
