/*
 * Places a window of its own beside its owner the first time it opens, and keeps it, shrunk if
 * need be, wholly inside the available area of the owner's screen.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zebedit {

void ShowOnScreen(QWidget &Tool, const QWidget &Owner) {
    const QScreen *screen = Owner.screen() ? Owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return Tool.show();
    const QRect area = screen->availableGeometry();
    // The frame around the client area, as the window system draws it;
    // before the window was first shown, taken to be like the owner's.
    QSize frame = Tool.frameGeometry().size() - Tool.geometry().size();
    // A window not yet shown has no frame yet, so the owner's frame is used.
    if (frame.isNull()) frame = Owner.frameGeometry().size() - Owner.geometry().size();
    QSize size = Tool.size();
    size.setWidth(std::min(size.width(), area.width() - frame.width()));
    size.setHeight(std::min(size.height(), area.height() - frame.height()));
    Tool.resize(size);
    QPoint at = Tool.pos();
    if (!Tool.property("zebeditPlaced").toBool()) {
        const QRect owner = Owner.frameGeometry();
        at = QPoint(owner.right() + 1, owner.top());
        // With the owner's right edge at 1599, width 600 and frame 10 on a screen ending at 1919,
        // 2210 exceeds 1920, so x becomes 990, over the owner's right part.
        if (at.x() + size.width() + frame.width() > area.right() + 1)
            at.setX(owner.right() + 1 - size.width() - frame.width());
        Tool.setProperty("zebeditPlaced", true);
    }
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - size.width() - frame.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - size.height() - frame.height()));
    Tool.move(at);
    Tool.show();
    Tool.raise();
}

}  // namespace zebedit
