/*
 * Paints each tool icon with QPainter on a 16 x 16 transparent pixmap. Draw does the shared setup
 * and hands the painter to one of the painting functions, and the variants reuse them with a
 * colour or a flag. MakeToolIcons builds the whole set in the member order of ToolIcons.
 */
#include "ToolIcons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace zebedit {
namespace {

// The antialiased painter starts on a fully transparent pixmap, so only what Paint draws shows.
QIcon Draw(const std::function<void(QPainter &)> &Paint) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter);
    return QIcon(pixmap);
}

void Folder(QPainter &P) {
    P.setPen(QColor(150, 110, 20));
    P.setBrush(QColor(240, 200, 80));
    // Half-pixel coordinates put one-pixel lines on pixel centres, so antialiasing draws them
    // sharp.
    P.drawRect(QRectF(1.5, 4.5, 13, 9));
    P.drawRect(QRectF(1.5, 2.5, 5, 2));
}

void Sheet(QPainter &P) {
    P.setPen(QColor(30, 110, 50));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(1.5, 1.5, 13, 13));
    // Lines at 5.5 and 9.5 split the sheet into three by three cells.
    for (double x : {5.5, 9.5}) P.drawLine(QPointF(x, 1.5), QPointF(x, 14.5));
    for (double y : {5.5, 9.5}) P.drawLine(QPointF(1.5, y), QPointF(14.5, y));
}

// A horizontal bar, with Plus adding a vertical bar of the same size through its middle.
void Sign(QPainter &P, QColor Colour, bool Plus) {
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    P.drawRect(QRectF(2, 6.5, 12, 3));
    if (Plus) P.drawRect(QRectF(6.5, 2, 3, 12));
}

void Cross(QPainter &P) {
    P.setPen(QPen(QColor(190, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    P.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void Padlock(QPainter &P) {
    P.setPen(QPen(QColor(90, 90, 100), 2));
    P.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the ellipse
    // as the shackle.
    P.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    P.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
    P.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
    P.setPen(QColor(120, 90, 20));
    P.setBrush(QColor(230, 180, 50));
    P.drawRect(QRectF(2.5, 7.5, 11, 7));
}

void Magnifier(QPainter &P) {
    P.setPen(QPen(QColor(40, 70, 140), 2));
    P.setBrush(QColor(200, 225, 255));
    P.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    P.setPen(QPen(QColor(40, 70, 140), 3, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(10, 10), QPointF(14, 14));
}

void Bits(QPainter &P) {
    P.setPen(QColor(60, 60, 60));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(0.5, 0.5, 15, 15));
    QFont font = P.font();
    font.setPixelSize(7);
    font.setBold(true);
    P.setFont(font);
    P.drawText(QRectF(1, 1, 14, 7), Qt::AlignCenter, QStringLiteral("01"));
    P.drawText(QRectF(1, 8, 14, 7), Qt::AlignCenter, QStringLiteral("10"));
}

void TurningArrow(QPainter &P, bool Back) {
    // The arrow is drawn turning back; translate 16 and scale -1 map x to 16 - x, mirroring it
    // into the forward arrow.
    if (!Back) {
        P.translate(16, 0);
        P.scale(-1, 1);
    }
    P.setPen(QPen(QColor(40, 90, 160), 2));
    P.setBrush(Qt::NoBrush);
    // The arc starts at 30 degrees and runs 230 degrees, leaving a gap where the head sits.
    P.drawArc(QRectF(3, 4, 10, 9), 30 * 16, 230 * 16);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(40, 90, 160));
    // The arrowhead, a filled triangle at the upper left.
    P.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(7, 3), QPointF(4, 8)}));
}

void ArrowIntoSheet(QPainter &P) {
    Sheet(P);
    P.setPen(QPen(QColor(30, 110, 50), 2.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(8, 2), QPointF(8, 10));
    P.drawLine(QPointF(5, 7), QPointF(8, 10));
    P.drawLine(QPointF(11, 7), QPointF(8, 10));
}

void TwoSheets(QPainter &P) {
    P.setPen(QColor(60, 60, 60));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(0.5, 2.5, 7, 11));
    P.setBrush(QColor(190, 215, 255));
    P.drawRect(QRectF(8.5, 2.5, 7, 11));
    P.setPen(QColor(40, 70, 140));
    P.drawLine(QPointF(2, 6), QPointF(6, 6));
    P.drawLine(QPointF(10, 6), QPointF(14, 6));
    P.drawLine(QPointF(10, 9), QPointF(14, 9));
}

void SheetWithSigns(QPainter &P) {
    Sheet(P);
    P.setPen(QPen(QColor(30, 140, 30), 2));
    P.drawLine(QPointF(3, 5), QPointF(8, 5));
    P.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 7.5));
    P.setPen(QPen(QColor(200, 40, 40), 2));
    P.drawLine(QPointF(8, 12), QPointF(13, 12));
}

}  // namespace

ToolIcons MakeToolIcons() {
    // Aggregate initialization in ToolIcons member order: Open, Export, Add, Remove, Exit,
    // ReadOnly, Find, Inspect, Undo, Redo, Import, Compare, Patch.
    return {Draw(Folder),
            Draw(Sheet),
            Draw([](QPainter &P) { Sign(P, QColor(30, 140, 30), true); }),
            Draw([](QPainter &P) { Sign(P, QColor(200, 40, 40), false); }),
            Draw(Cross),
            Draw(Padlock),
            Draw(Magnifier),
            Draw(Bits),
            Draw([](QPainter &P) { TurningArrow(P, true); }),
            Draw([](QPainter &P) { TurningArrow(P, false); }),
            Draw(ArrowIntoSheet),
            Draw(TwoSheets),
            Draw(SheetWithSigns)};
}

}  // namespace zebedit
