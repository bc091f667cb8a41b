// Import: how the rows of a data file find their records (by "REC #" or a
// key field), whether rows that find none are added, and the report of what
// the import would do: the counts, every cell that would change with its old
// and new text, or every refusal. The dialog only plans; the window writes
// the plan shown when the dialog is accepted.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "exchange/Import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zebedit {

class ImportDialog : public QDialog {
    Q_OBJECT

  public:
    // Request holds the table and the data file; KeyFields the names of the
    // table's fields as the rows may name them; Plan makes the report of a
    // request.
    ImportDialog(QWidget *Parent, zebtable::ImportRequest Request, const std::vector<std::string> &KeyFields,
                 std::function<zebtable::ImportPlan(const zebtable::ImportRequest &)> Plan);

    QComboBox *KeyField;
    QCheckBox *AddUnmatched;
    QPlainTextEdit *Report;
    QLabel *Summary;
    QPushButton *ImportButton;

    zebtable::ImportRequest CurrentRequest() const;
    // The plan the report shows; none when it could not be made.
    const std::optional<zebtable::ImportPlan> &Plan() const { return plan_; }
    // Remakes the plan and the report from the options.
    void UpdatePreview();

  private:
    // The plan could not be made: the report says why.
    void ShowUnplanned(const QString &Why);

    zebtable::ImportRequest request_;
    std::function<zebtable::ImportPlan(const zebtable::ImportRequest &)> makePlan_;
    std::optional<zebtable::ImportPlan> plan_;
};

// Whether Plan writes anything: nothing refused, and a cell to change or a
// record to add.
bool ImportWritesSomething(const zebtable::ImportPlan &Plan);

}  // namespace zebedit
