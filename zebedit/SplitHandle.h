// The bar between the grid and the docked record inspector: dragging it
// gives the inspector more or less of the width.
#pragma once

#include <QWidget>

namespace zebedit {

class SplitHandle : public QWidget {
    Q_OBJECT

  public:
    explicit SplitHandle(QWidget *Parent);

  signals:
    // The bar was dragged by Delta pixels (negative: to the left).
    void Dragged(int Delta);

  protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

  private:
    int pressedAt_ = 0;
};

}  // namespace zebedit
