// The find bar above the grid: the text to find, match case, whole cell,
// previous and next (Enter and Shift+Enter in the text, F3 and Shift+F3 in
// the window) and where the shown match stands ("3 of 12").
#pragma once

#include <QWidget>

#include "cells/CellSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zebedit {

class FindBar : public QWidget {
    Q_OBJECT

  public:
    explicit FindBar(QWidget *Parent);

    QLineEdit *Text;
    QCheckBox *MatchCase, *WholeCell;
    QToolButton *Previous, *Next, *CloseButton;
    QLabel *Count;

    zebtable::FindOptions Options() const;
    // Shows "n of m", "no match" or nothing.
    void ShowCount(int Current, int Total);
    // Shows the bar and puts the keyboard in its text.
    void Open();

  signals:
    void SearchChanged();
    void NextRequested();
    void PreviousRequested();
    void Closed();

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};

}  // namespace zebedit
