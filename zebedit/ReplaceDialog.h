// Replace: what to find and what to put in its place, in the current column
// or the whole table, with a preview of every cell that would change (old
// and new text) and the refusals of the input rules. The dialog only
// collects; the window writes the accepted cells when it is accepted.
#pragma once

#include <QDialog>
#include <functional>

#include "cells/CellSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zebedit {

class ReplaceDialog : public QDialog {
    Q_OBJECT

  public:
    struct Request {
        QString Find, Replacement;
        zebtable::FindOptions Options;
        bool WholeTable = false;
    };
    // Plan makes the preview of a request; Describe names a cell's place
    // ("record 12, field HP").
    ReplaceDialog(QWidget *Parent, const QString &ColumnName,
                  std::function<zebtable::ReplacePlan(const Request &)> Plan,
                  std::function<QString(const zebtable::CellRef &)> Describe);

    QLineEdit *FindText, *ReplaceText;
    QCheckBox *MatchCase, *WholeCell;
    QRadioButton *InColumn, *InTable;
    QTableWidget *Preview;
    QLabel *Summary;
    QPushButton *ReplaceButton;

    Request CurrentRequest() const;
    // The plan of the preview shown, which accepting writes.
    const zebtable::ReplacePlan &Plan() const { return plan_; }
    // Recomputes the preview from the texts and options.
    void UpdatePreview();

  private:
    std::function<zebtable::ReplacePlan(const Request &)> makePlan_;
    std::function<QString(const zebtable::CellRef &)> describe_;
    zebtable::ReplacePlan plan_;
};

}  // namespace zebedit
