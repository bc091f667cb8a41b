// Set Values: an expression for the focused column over the chosen records,
// an optional where expression, and a preview of every change (old and new
// text) and every refusal. The dialog only collects and shows; the window
// writes the previewed plan when it is accepted, as one step.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "expressions/TableUpdate.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zebedit {

class SetValuesDialog : public QDialog {
    Q_OBJECT

  public:
    // Plan previews a request (raising ActionError for one that cannot be
    // read); Base holds the table, the field's name and the records.
    SetValuesDialog(QWidget *Parent, zebtable::UpdateRequest Base, const QString &Scope,
                    std::function<zebtable::UpdatePlan(const zebtable::UpdateRequest &)> Plan);

    // The request as typed, and its plan when the last preview made one.
    zebtable::UpdateRequest Request() const;
    const std::optional<zebtable::UpdatePlan> &Plan() const { return plan_; }

    QLineEdit *ExpressionText, *WhereText;
    QPlainTextEdit *Preview;
    QLabel *Summary;
    QPushButton *ApplyButton;

  private:
    void UpdatePreview();

    zebtable::UpdateRequest base_;
    std::function<zebtable::UpdatePlan(const zebtable::UpdateRequest &)> planner_;
    std::optional<zebtable::UpdatePlan> plan_;
};

}  // namespace zebedit
