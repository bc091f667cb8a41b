#include "FrozenColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "FilterHeader.h"
#include "GridView.h"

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

FrozenColumns::FrozenColumns(GridView &Grid, FilterHeader &Filters)
    : QTableView(&Grid), grid_(Grid), gridScrollMode_(Grid.horizontalScrollMode()) {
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
    names->setContextMenuPolicy(Qt::CustomContextMenu);
    const QHeaderView &gridRowNames = *Grid.verticalHeader();
    verticalHeader()->setMinimumSectionSize(gridRowNames.minimumSectionSize());
    verticalHeader()->setDefaultSectionSize(gridRowNames.defaultSectionSize());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The grid's rows and columns, whenever they change; the grid's place
    // is followed from its updateGeometries.
    QHeaderView *gridHeader = Grid.horizontalHeader();
    connect(gridHeader, &QHeaderView::sectionMoved, this, &FrozenColumns::Follow);
    connect(gridHeader, &QHeaderView::sectionResized, this, &FrozenColumns::Follow);
    connect(gridHeader, &QHeaderView::sectionCountChanged, this, &FrozenColumns::Follow);
    // Also sent when the header's state is restored.
    connect(gridHeader, &QHeaderView::sortIndicatorChanged, this, &FrozenColumns::Follow);
    connect(Grid.model(), &QAbstractItemModel::modelReset, this, &FrozenColumns::Follow);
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
    connect(&Filters, &FilterHeader::BoxesReset, this, [this] {
        updateGeometries();
        Follow();
    });

    // What the user does to a frozen column is done to the grid's.
    connect(names, &QHeaderView::sectionMoved, this, [this, gridHeader](int, int From, int To) {
        if (!following_) gridHeader->moveSection(From, To);
    });
    connect(names, &QHeaderView::sectionResized, this, [this, gridHeader](int Column, int, int Size) {
        if (!following_ && Size > 0) gridHeader->resizeSection(Column, Size);
    });
    connect(names, &QHeaderView::sortIndicatorChanged, this, [this, gridHeader](int Column, Qt::SortOrder Order) {
        if (!following_) gridHeader->setSortIndicator(Column, Order);
    });
    connect(names, &QHeaderView::sectionClicked, &Grid, [&Grid](int Column) { emit Grid.CellClicked(-1, Column); });
    connect(names, &QWidget::customContextMenuRequested, &Grid, [&Grid, names](const QPoint &At) {
        emit Grid.ColumnMenuRequested(names->logicalIndexAt(At), names->mapToGlobal(At));
    });
    connect(this, &QTableView::clicked, &Grid, [&Grid](const QModelIndex &Index) {
        emit Grid.CellClicked(Grid.Grid().RecordOfRow(Index.row()), Index.column());
    });

    Filters.SetFrozenHeader(names);
    Grid.viewport()->stackUnder(this);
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
    // The grid scrolls by pixels while columns are frozen, so that the
    // columns right of them slide under them evenly.
    const ScrollMode mode = any ? ScrollPerPixel : gridScrollMode_;
    if (grid_.horizontalScrollMode() != mode) grid_.setHorizontalScrollMode(mode);
    following_ = false;
    PlaceOverGrid();
}

void FrozenColumns::PlaceOverGrid() {
    if (isHidden()) return;
    const QWidget &cells = *grid_.viewport();
    const QHeaderView &names = *grid_.horizontalHeader();
    const int width = std::min(horizontalHeader()->length(), cells.width());
    setGeometry(cells.x(), names.y(), width, names.height() + cells.height());
    verticalScrollBar()->setValue(grid_.verticalScrollBar()->value());
}

void FrozenColumns::CloseEditor() {
    if (state() != EditingState) return;
    if (QWidget *editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Keys that move the focus, from an edit ended here with Tab or Enter, move
// it across the whole grid.
QModelIndex FrozenColumns::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    return grid_.moveCursor(Action, Modifiers);
}

// A cell that is not frozen is edited in the grid.
bool FrozenColumns::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) {
    if (Index.isValid() && !IsFrozen(Index.column())) return grid_.edit(Index, Trigger, Event);
    return QTableView::edit(Index, Trigger, Event);
}

// The grid scrolls to a cell; this view follows its rows.
void FrozenColumns::scrollTo(const QModelIndex &, ScrollHint) {}

void FrozenColumns::mousePressEvent(QMouseEvent *Event) {
    if (!grid_.TakeControlClick(*this, *Event)) QTableView::mousePressEvent(Event);
}

// The wheel scrolls the grid, sideways too.
void FrozenColumns::wheelEvent(QWheelEvent *Event) { QApplication::sendEvent(grid_.viewport(), Event); }

}  // namespace zebedit
