// Find in all tables: a window that lists every cell of the file holding a
// value, table by table (table, record, field, text); a double click shows
// that table, record and field in the grid. The search is the window's
// action; this only collects what to find and shows the hits.
#pragma once

#include <QWidget>

#include "cells/CellSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zebedit {

class FindAllWindow : public QWidget {
    Q_OBJECT

  public:
    explicit FindAllWindow(QWidget *Parent);

    QLineEdit *Text;
    QCheckBox *MatchCase, *WholeCell;
    QPushButton *FindButton;
    QTreeWidget *Hits;
    QLabel *Summary;

    struct Hit {
        int Table;
        QString TableName;
        int Record, Field;
        QString FieldName, CellText;
    };
    void ShowHits(const std::vector<Hit> &Found, bool Cut);
    // No hits and no summary: another file is shown.
    void Clear();
    // True once a search's hits are shown, until Clear.
    bool ShowsResults() const { return showsResults_; }
    zebtable::FindOptions Options() const;

  signals:
    void SearchRequested();
    void HitChosen(int Table, int Record, int Field);

  private:
    bool showsResults_ = false;
};

}  // namespace zebedit
