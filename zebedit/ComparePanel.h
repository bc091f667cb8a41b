// The comparison with another file, beside the window: the differing
// tables, records and cells as a list, the steps to the next and previous
// difference, and the copying of the other file's value or record. A
// double click on a cell's line shows that cell.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace zebedit {

class ComparePanel : public QWidget {
    Q_OBJECT

  public:
    explicit ComparePanel(QWidget *Parent);

    QLabel *Title;
    QListWidget *Differences;
    QPushButton *PreviousButton, *NextButton, *CopyValueButton, *CopyRecordButton, *CloseButton;

  signals:
    // A line of a cell difference was chosen: its table, record and field.
    void CellChosen(int Line);
};

}  // namespace zebedit
