/*
 * Reports horizontal drags as pixel steps. A press records the pointer's global x; each move with
 * the left button held emits the step since the last reading and takes the new x, so the steps add
 * up to the whole travel. It paints itself as the style's splitter handle.
 */
#include "SplitHandle.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

namespace zebedit {

SplitHandle::SplitHandle(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("InspectorSplitHandle"));
    setCursor(Qt::SplitHCursor);
    setToolTip(QStringLiteral("Drag to share the width between the grid and the inspector"));
}

void SplitHandle::mousePressEvent(QMouseEvent *Event) {
    // Global coordinates keep the reading steady while the handle itself moves as the layout
    // shares out the width.
    if (Event->button() == Qt::LeftButton) pressedAt_ = Event->globalPosition().toPoint().x();
}

void SplitHandle::mouseMoveEvent(QMouseEvent *Event) {
    if (!(Event->buttons() & Qt::LeftButton)) return;
    const int x = Event->globalPosition().toPoint().x();
    if (x == pressedAt_) return;
    // For a press at x 100 and moves to 104 and then 101, it emits 4 and then -3.
    const int delta = x - pressedAt_;
    pressedAt_ = x;
    emit Dragged(delta);
}

void SplitHandle::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // State_Horizontal gives the style's handle between side-by-side widgets.
    option.state |= QStyle::State_Horizontal;
    painter.drawControl(QStyle::CE_Splitter, option);
}

}  // namespace zebedit
