#include "GridView.h"

#include "FrozenColumns.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace zebedit {
namespace {

// The in-place editor: a line edit that reports a change of its text once
// it has finished handling the event that made it (a key, a paste, an input
// method's text), so that whoever handles the report may set its text again.
//
// An enum field's editor drops its values down as "3 · Archer" while a
// number is typed, and all of them on Alt+Down. Choosing one (a click, or
// Enter on the list) types its number at once, reported as any typed text;
// Esc while the list is open ends the edit as it does without the list.
class CellEditor : public QLineEdit {
    Q_OBJECT

  public:
    using QLineEdit::QLineEdit;

    void SetTextQuietly(const QString &Text) {
        quiet_ = true;
        setText(Text);
        quiet_ = false;
    }

    // The view hands every change of the cell's value to its open editor;
    // only the first, when editing starts, may replace what is being typed.
    void ShowCellValue(const QString &Text) {
        if (started_) return;
        started_ = true;
        SetTextQuietly(Text);
    }

    void SetChoices(const std::vector<std::pair<QString, QString>> &Choices) {
        if (Choices.empty()) return;
        auto *items = new QStandardItemModel(this);
        for (const auto &[value, shown] : Choices) {
            auto *item = new QStandardItem(shown);
            item->setData(value, Qt::UserRole);
            items->appendRow(item);
        }
        choices_ = new QCompleter(items, this);
        choices_->setObjectName(QStringLiteral("EnumChoices"));
        choices_->setCompletionRole(Qt::UserRole);
        choices_->setCaseSensitivity(Qt::CaseInsensitive);
        // Not the line edit's own completer: that one shows a highlighted
        // value in the cell without its being typed.
        choices_->setWidget(this);
        // Watched before the completer, which would only close the list on Esc.
        choices_->popup()->installEventFilter(this);
        connect(choices_, qOverload<const QModelIndex &>(&QCompleter::activated), this,
                [this](const QModelIndex &Chosen) {
                    const QString value = Chosen.data(Qt::UserRole).toString();
                    if (value == text()) return;
                    SetTextQuietly(value);
                    emit Edited(value);
                });
    }

    // Every value in the list, whatever is typed.
    void ShowAllChoices() {
        if (!choices_) return;
        choices_->setCompletionPrefix(QString());
        ShowList();
    }

  signals:
    void Edited(const QString &Text);

  protected:
    bool event(QEvent *Event) override {
        // The editor's end: no text of its own any more.
        if (Event->type() == QEvent::DeferredDelete) return QLineEdit::event(Event);
        if (Event->type() == QEvent::KeyPress && choices_) {
            const auto *key = static_cast<QKeyEvent *>(Event);
            if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
                ShowAllChoices();
                return true;
            }
        }
        const QString before = text();
        const QPointer<CellEditor> alive(this);
        const bool handled = QLineEdit::event(Event);
        if (alive && !quiet_ && text() != before) {
            emit Edited(text());
            if (alive) OfferChoicesFor(text());
        }
        return handled;
    }

    // Esc on the open list goes to the editor the way it goes without the
    // list, past the view's watch: it ends the edit.
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (choices_ && Watched == choices_->popup() && Event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
            choices_->popup()->hide();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, static_cast<QKeyEvent *>(Event)->modifiers());
            QCoreApplication::sendEvent(this, &escape);
            return true;
        }
        return QLineEdit::eventFilter(Watched, Event);
    }

  private:
    void OfferChoicesFor(const QString &Typed) {
        if (!choices_) return;
        choices_->setCompletionPrefix(Typed);
        if (Typed.isEmpty() || choices_->completionCount() == 0) choices_->popup()->hide();
        else ShowList();
    }

    // Below the cell, as wide as its longest label needs, not only as wide
    // as the column.
    void ShowList() {
        QAbstractItemView *list = choices_->popup();
        const QFontMetrics metrics(list->font());
        int widest = 0;
        const QAbstractItemModel *items = choices_->model();
        for (int row = 0; row < items->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(items->index(row, 0).data().toString()));
        const int margins = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                            3 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                            metrics.averageCharWidth() * 2;
        QRect below = rect();
        below.setWidth(std::max(below.width(), widest + margins));
        choices_->complete(below);
    }

    QCompleter *choices_ = nullptr;
    bool quiet_ = false;
    bool started_ = false;
};

// Makes the in-place editors and reports their texts: every change, and the
// final text when editing ends. It never writes the model: a cell shows what
// the file holds, which only the window's handlers know.
class InplaceEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const override {
        auto *editor = new CellEditor(Parent);
        editor->setFrame(false);
        // Text reaches the cell by keys and pastes only: a drop or a context
        // menu would change it in ways the window does not see as typing.
        editor->setContextMenuPolicy(Qt::NoContextMenu);
        editor->setAcceptDrops(false);
        connect(editor, &CellEditor::Edited, this, [this, cell = QPersistentModelIndex(Index)](const QString &Text) {
            if (cell.isValid()) emit TextChanged(cell, Text);
        });
        editor->setProperty(CellProperty, QVariant::fromValue(QPersistentModelIndex(Index)));
        if (const auto *grid = qobject_cast<const GridModel *>(Index.model()))
            editor->SetChoices(grid->EnumChoices(Index.column()));
        return editor;
    }

    // Esc is reported before the editor closes, while the edit it ends is
    // still the open one.
    bool eventFilter(QObject *Editor, QEvent *Event) override {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
            const auto cell = Editor->property(CellProperty).value<QPersistentModelIndex>();
            if (cell.isValid()) emit Cancelled(cell);
        }
        // Ctrl+Enter: the text typed goes into every selected cell; the
        // editor stays open until the window takes it up.
        if (Event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(Event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                if (const auto *editor = qobject_cast<const QLineEdit *>(Editor)) emit FillRequested(editor->text());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(Editor, Event);
    }

    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override {
        if (auto *editor = qobject_cast<CellEditor *>(Editor))
            editor->ShowCellValue(Index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *, const QModelIndex &Index) const override {
        if (auto *line = qobject_cast<QLineEdit *>(Editor)) emit TextChanged(Index, line->text());
    }

  signals:
    void TextChanged(const QModelIndex &Index, const QString &Text) const;
    void Cancelled(const QModelIndex &Index);
    void FillRequested(const QString &Text);

  private:
    static constexpr const char *CellProperty = "zebeditCell";
};

}  // namespace

GridView::GridView(QWidget *Parent)
    : QTableView(Parent), model_(new GridModel(this)), filters_(new FilterHeader(this)) {
    setHorizontalHeader(filters_);
    connect(filters_, &FilterHeader::BoxesReset, this, [this] { updateGeometries(); });
    setModel(model_);
    UseCellEditors(*this);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(QFont(QStringLiteral("Tahoma")));

    QFont fixedFont(QStringLiteral("Tahoma"));
    fixedFont.setBold(true);
    QHeaderView *columns = horizontalHeader();
    columns->setFont(fixedFont);
    columns->setMinimumSectionSize(8);
    columns->setDefaultSectionSize(DefaultColWidth);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // Columns are dragged into the order the user wants.
    columns->setSectionsMovable(true);
    columns->setSortIndicatorClearable(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);

    // Every row has the same fixed height, so the view never measures rows.
    QHeaderView *rows = verticalHeader();
    rows->setFont(fixedFont);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(DefaultRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumWidth(DefaultColWidth);
    rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ReportClicks(*this);
    connect(rows, &QHeaderView::sectionClicked, this,
            [this](int Section) { emit CellClicked(model_->RecordOfRow(Section), -1); });

    corner_ = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_) {
        corner_->installEventFilter(this);
        connect(model_, &QAbstractItemModel::modelReset, corner_, qOverload<>(&QWidget::update));
    }

    // The frozen columns: a child view over the left of the cells, whose
    // moves and edits are the grid's, and whose clicks the grid reports.
    unfrozenScrollMode_ = horizontalScrollMode();
    frozen_ = new FrozenColumns(
        *this, *filters_,
        {[this](CursorAction Action, Qt::KeyboardModifiers Modifiers) { return moveCursor(Action, Modifiers); },
         [this](const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) { return edit(Index, Trigger, Event); }});
    viewport()->stackUnder(frozen_);
    UseCellEditors(*frozen_);
    ReportClicks(*frozen_);
    frozen_->viewport()->installEventFilter(this);
    // The grid's columns, whenever they change; its place is followed from
    // updateGeometries.
    connect(columns, &QHeaderView::sectionMoved, this, &GridView::PlaceFrozenColumns);
    connect(columns, &QHeaderView::sectionResized, this, &GridView::PlaceFrozenColumns);
    connect(columns, &QHeaderView::sectionCountChanged, this, &GridView::PlaceFrozenColumns);
    // Also sent when the header's state is restored.
    connect(columns, &QHeaderView::sortIndicatorChanged, this, &GridView::PlaceFrozenColumns);
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::PlaceFrozenColumns);
}

void GridView::ReportClicks(QTableView &View) {
    connect(&View, &QTableView::clicked, this,
            [this](const QModelIndex &Index) { emit CellClicked(RecordOf(Index), Index.column()); });
    QHeaderView *names = View.horizontalHeader();
    connect(names, &QHeaderView::sectionClicked, this, [this](int Section) { emit CellClicked(-1, Section); });
    names->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(names, &QWidget::customContextMenuRequested, this, [this, names](const QPoint &At) {
        emit ColumnMenuRequested(names->logicalIndexAt(At), names->mapToGlobal(At));
    });
}

void GridView::PlaceFrozenColumns() {
    frozen_->Follow();
    // The grid scrolls by pixels while columns are frozen, so that the
    // columns right of them slide under them evenly.
    const ScrollMode mode = frozen_->isHidden() ? unfrozenScrollMode_ : ScrollPerPixel;
    if (horizontalScrollMode() != mode) setHorizontalScrollMode(mode);
    if (frozen_->isHidden()) return;
    const QWidget &cells = *viewport();
    const QHeaderView &names = *horizontalHeader();
    const int width = std::min(frozen_->horizontalHeader()->length(), cells.width());
    frozen_->setGeometry(cells.x(), names.y(), width, names.height() + cells.height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridView::UseCellEditors(QAbstractItemView &View) {
    // A delegate of its own for each view: a view closes the editors its
    // delegate reports closed.
    auto *delegate = new InplaceEditDelegate(&View);
    View.setItemDelegate(delegate);
    connect(delegate, &InplaceEditDelegate::TextChanged, this, [this](const QModelIndex &Index, const QString &Text) {
        emit CellTextEdited(RecordOf(Index), Index.column(), Text);
    });
    connect(delegate, &InplaceEditDelegate::FillRequested, this, &GridView::FillRequested);
    connect(delegate, &InplaceEditDelegate::Cancelled, this,
            [this](const QModelIndex &Index) { emit CellEditCancelled(RecordOf(Index), Index.column()); });
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] { ++editSerial_; });
}

void GridView::SetCornerText(const QString &Text) {
    model_->SetCornerText(Text);
    if (corner_) corner_->update();
}

int GridView::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

int GridView::CurrentRecord() const {
    const QModelIndex current = currentIndex();
    return model_->RecordOfRow(current.isValid() ? current.row() : 0);
}

void GridView::ResetSortingAndWidths() {
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    model_->sort(-1);
    ResetWidths();
}

void GridView::ResetWidths() {
    horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    for (int column = 0; column < model_->columnCount(); ++column) setColumnWidth(column, DefaultColWidth);
}

void GridView::SizeColumnsToTexts() {
    // A sample of rows: a table of many thousand records loads as fast as
    // before, and its first rows tell the width of most columns.
    constexpr int SampledRows = 200, Padding = 14, SortMark = 16, MostWidth = 360;
    const QFontMetrics cells(font()), names(horizontalHeader()->font());
    const int rows = std::min(model_->rowCount(), SampledRows);
    for (int column = 0; column < model_->columnCount(); ++column) {
        int width = names.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + Padding + SortMark;
        for (int row = 0; row < rows; ++row)
            width = std::max(width, cells.horizontalAdvance(model_->index(row, column).data().toString()) + Padding);
        setColumnWidth(column, std::clamp(width, DefaultColWidth, MostWidth));
    }
}

void GridView::ReapplySorting() {
    const QHeaderView *header = horizontalHeader();
    model_->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void GridView::SetEditorText(const QString &Text) {
    if (auto *editor = qobject_cast<CellEditor *>(OpenEditor())) editor->SetTextQuietly(Text);
}

QWidget *GridView::OpenEditor() const {
    if (QWidget *editor = indexWidget(currentIndex())) return editor;
    return frozen_->indexWidget(currentIndex());
}

void GridView::CloseEditor() {
    frozen_->CloseEditor();
    if (state() != EditingState) return;
    if (QWidget *editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void GridView::SetReadOnly(bool ReadOnly) {
    if (ReadOnly) CloseEditor();
    model_->SetReadOnly(ReadOnly);
    setEditTriggers(ReadOnly ? NoEditTriggers : DoubleClicked | EditKeyPressed | AnyKeyPressed);
    frozen_->setEditTriggers(editTriggers());
}

int GridView::FrozenCount() const { return frozen_->Count(); }

void GridView::SetFrozenCount(int Count) {
    frozen_->SetCount(Count);
    PlaceFrozenColumns();
}

void GridView::FreezeColumnsUpTo(int Column) {
    frozen_->FreezeUpTo(Column);
    PlaceFrozenColumns();
}

bool GridView::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) {
    if (Index.isValid() && frozen_->IsFrozen(Index.column())) return frozen_->EditCell(Index, Trigger, Event);
    return QTableView::edit(Index, Trigger, Event);
}

void GridView::scrollTo(const QModelIndex &Index, ScrollHint Hint) {
    const int covered = frozen_->CoveredWidth();
    if (covered == 0 || !Index.isValid() || isColumnHidden(Index.column())) return QTableView::scrollTo(Index, Hint);
    QScrollBar *across = horizontalScrollBar();
    const int before = across->value();
    QTableView::scrollTo(Index, Hint);
    if (frozen_->IsFrozen(Index.column())) {
        across->setValue(before);
        return;
    }
    // The grid scrolls by pixels while columns are frozen.
    const int hiddenWidth = covered - columnViewportPosition(Index.column());
    if (hiddenWidth > 0) across->setValue(across->value() - hiddenWidth);
}

void GridView::updateGeometries() {
    QTableView::updateGeometries();
    if (frozen_) PlaceFrozenColumns();
}

void GridView::keyPressEvent(QKeyEvent *Event) {
    // A read-only grid takes no text: it says so and stays where it is,
    // rather than jumping to a row that starts with the key.
    const bool typing = !Event->text().isEmpty() && Event->text().at(0).isPrint() &&
                        !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && model_->IsReadOnly() && model_->HasTable()) {
        Event->accept();
        emit TypedWhileReadOnly();
        return;
    }
    // Alt+Down on an enum cell opens its edit with the list of its values.
    const QModelIndex current = currentIndex();
    if (Event->key() == Qt::Key_Down && (Event->modifiers() & Qt::AltModifier) && current.isValid() &&
        !model_->IsReadOnly() && !model_->EnumChoices(current.column()).empty()) {
        Event->accept();
        if (!OpenEditor()) edit(current, EditKeyPressed, Event);
        if (auto *editor = qobject_cast<CellEditor *>(OpenEditor())) editor->ShowAllChoices();
        return;
    }
    QTableView::keyPressEvent(Event);
}

// A key either edits the focused cell or is refused; it never moves.
void GridView::keyboardSearch(const QString &) {}

bool GridView::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == corner_ && Event->type() == QEvent::Paint) {
        PaintCorner();
        return true;
    }
    // A click with Ctrl on a frozen cell, as on any other.
    if (frozen_ && Watched == frozen_->viewport() && Event->type() == QEvent::MouseButtonPress)
        return TakeControlClick(*frozen_, *static_cast<QMouseEvent *>(Event));
    return QTableView::eventFilter(Watched, Event);
}

void GridView::PaintCorner() {
    QStylePainter painter(corner_);
    painter.setFont(horizontalHeader()->font());
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = model_->CornerText();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawControl(QStyle::CE_Header, option);
}

void GridView::mousePressEvent(QMouseEvent *Event) {
    if (!TakeControlClick(*this, *Event)) QTableView::mousePressEvent(Event);
}

bool GridView::TakeControlClick(QAbstractItemView &View, QMouseEvent &Event) {
    const QModelIndex at = View.indexAt(Event.position().toPoint());
    if (Event.button() != Qt::LeftButton || !(Event.modifiers() & Qt::ControlModifier) || !at.isValid()) return false;
    setCurrentIndex(at);
    Event.accept();
    emit ControlClickCell(RecordOf(at), at.column());
    return true;
}

}  // namespace zebedit

#include "GridView.moc"
