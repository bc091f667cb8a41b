/*
 * A horizontal header that keeps a row below its section names for one filter box per field,
 * reserved by a bottom viewport margin as tall as a box. ResetBoxes makes the boxes; PlaceBoxes
 * puts each box under its section whenever sections resize, move, change count or scroll. A field
 * shown in the frozen header has its box moved onto that header. Edits come out as FilterEdited,
 * and SetBoxError marks a box.
 */
#include "FilterHeader.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace zebedit {

FilterHeader::FilterHeader(QWidget *Parent) : QHeaderView(Qt::Horizontal, Parent) {
    // As a table view's own header: a click on a name sorts by it.
    setSectionsClickable(true);
    setHighlightSections(true);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::PlaceBoxes);
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::PlaceBoxes);
    // Scrolling shifts the sections' viewport positions without any resize signal, so the boxes
    // follow the scroll bar too.
    if (auto *view = qobject_cast<QAbstractScrollArea *>(Parent))
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterHeader::PlaceBoxes);
}

// With no boxes the height is 0, so neither the margin nor the size hint adds a row.
int FilterHeader::BoxHeight() const { return boxes_.empty() ? 0 : boxes_.front()->sizeHint().height(); }

void FilterHeader::ResetBoxes(int Count) {
    // deleteLater defers deletion to the event loop, so a reset made while a box's own signal is
    // being delivered does not delete that box under it.
    for (QLineEdit *box : boxes_) box->deleteLater();
    boxes_.clear();
    for (int field = 0; field < Count; ++field) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Filter%1").arg(field));
        box->setPlaceholderText(QStringLiteral("filter"));
        box->setClearButtonEnabled(true);
        connect(box, &QLineEdit::textEdited, this,
                [this, field](const QString &Text) { emit FilterEdited(field, Text); });
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString &Text) {
            // The clear button changes the text without an edit.
            if (Text.isEmpty()) emit FilterEdited(field, Text);
        });
        box->show();
        boxes_.push_back(box);
    }
    // The box height changed the needed margin, so geometries are updated before the boxes are
    // placed.
    updateGeometries();
    PlaceBoxes();
    emit BoxesReset();
}

QString FilterHeader::BoxText(int Field) const {
    return Field >= 0 && Field < BoxCount() ? boxes_[static_cast<size_t>(Field)]->text() : QString();
}

void FilterHeader::SetBoxError(int Field, const QString &Error) {
    if (Field < 0 || Field >= BoxCount()) return;
    QLineEdit *box = boxes_[static_cast<size_t>(Field)];
    box->setToolTip(Error);
    // An empty error clears both the tooltip and the highlight.
    box->setStyleSheet(Error.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + BoxHeight());
    return size;
}

void FilterHeader::updateGeometries() {
    // The names keep their row; the boxes take a row below them.
    setViewportMargins(0, 0, 0, BoxHeight());
    QHeaderView::updateGeometries();
    PlaceBoxes();
}

void FilterHeader::SetFrozenHeader(QHeaderView *Header) {
    frozen_ = Header;
    connect(Header, &QHeaderView::sectionResized, this, &FilterHeader::PlaceBoxes);
    connect(Header, &QHeaderView::sectionMoved, this, &FilterHeader::PlaceBoxes);
    connect(Header, &QHeaderView::geometriesChanged, this, &FilterHeader::PlaceBoxes);
}

void FilterHeader::PlaceBoxes() {
    for (int field = 0; field < BoxCount(); ++field) {
        QLineEdit *box = boxes_[static_cast<size_t>(field)];
        // A field goes on the frozen header only when that header has the section and shows it.
        // setParent hides a widget, so a moved box is shown again.
        QHeaderView *names = frozen_ && field < frozen_->count() && !frozen_->isSectionHidden(field) ? frozen_ : this;
        if (box->parentWidget() != names) {
            box->setParent(names);
            box->show();
        }
        // The viewport ends where the margin row starts, so y = viewport height puts the box just
        // below the names.
        box->setGeometry(names->sectionViewportPosition(field), names->viewport()->height(), names->sectionSize(field),
                         BoxHeight());
    }
}

}  // namespace zebedit
