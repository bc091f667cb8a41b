/*
 * Builds an update request from a fixed base, with the typed expression for the first Set entry
 * and the where text, and previews it. Each text change calls UpdatePreview. It runs planner_ on
 * Request() and shows either the ActionError message or the plan's refusals, changes and summary.
 * Apply is enabled only for a plan with changes and no refusal. Plan() is empty after a failed
 * preview or while the expression is blank.
 */
#include "SetValuesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ActionError.h"
#include "expressions/UpdateReport.h"

namespace zebedit {

SetValuesDialog::SetValuesDialog(QWidget *Parent, zebtable::UpdateRequest Base, const QString &Scope,
                                 std::function<zebtable::UpdatePlan(const zebtable::UpdateRequest &)> Plan)
    : QDialog(Parent), base_(std::move(Base)), planner_(std::move(Plan)) {
    setWindowTitle(QStringLiteral("Set Values"));
    setObjectName(QStringLiteral("SetValuesDialog"));
    ExpressionText = new QLineEdit(this);
    ExpressionText->setObjectName(QStringLiteral("expressionText"));
    ExpressionText->setPlaceholderText(QStringLiteral("ATK * 2, math.floor(PRIC / 5 + 0.5) * 5, NAME:upper()"));
    WhereText = new QLineEdit(this);
    WhereText->setObjectName(QStringLiteral("whereText"));
    WhereText->setPlaceholderText(QStringLiteral("every record; or CLS == 3"));
    Preview = new QPlainTextEdit(this);
    Preview->setReadOnly(true);
    Summary = new QLabel(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    ApplyButton = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    // Disabled until a preview yields a plan that can be written.
    ApplyButton->setEnabled(false);

    auto *form = new QFormLayout;
    // at(0) needs Base to hold at least one Set entry and throws std::out_of_range otherwise; that
    // entry's field labels the expression.
    const QString field = QString::fromStdString(base_.Set.at(0).Field);
    form->addRow(QStringLiteral("%1 =").arg(field), ExpressionText);
    form->addRow(QStringLiteral("Where:"), WhereText);
    form->addRow(QStringLiteral("Records:"), new QLabel(Scope, this));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Preview);
    layout->addWidget(Summary);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ExpressionText, &QLineEdit::textChanged, this, &SetValuesDialog::UpdatePreview);
    connect(WhereText, &QLineEdit::textChanged, this, &SetValuesDialog::UpdatePreview);
    // No preview is made here; the first one comes with the first text change.
    resize(560, 420);
}

zebtable::UpdateRequest SetValuesDialog::Request() const {
    // Starts from a copy of base_, so only the first Set entry's expression and Where differ from
    // what the caller gave.
    zebtable::UpdateRequest request = base_;
    request.Set.at(0).Expression = ExpressionText->text().toStdString();
    request.Where = WhereText->text().toStdString();
    return request;
}

void SetValuesDialog::UpdatePreview() {
    // Cleared first, so every early return below leaves Plan() empty and Apply disabled.
    plan_.reset();
    ApplyButton->setEnabled(false);
    // An expression of only spaces counts as empty, and where text alone makes no preview.
    if (ExpressionText->text().trimmed().isEmpty()) {
        Preview->clear();
        Summary->clear();
        return;
    }
    try {
        plan_ = planner_(Request());
    } catch (const zebtable::ActionError &Error) {
        Preview->setPlainText(QString::fromUtf8(Error.what()));
        Summary->setText(QStringLiteral("Nothing can be set."));
        return;
    }
    // The preview lists the refusals first, then the line for refusals not listed when there is
    // one, then one line per change.
    QStringList lines;
    for (const zebtable::UpdateRefusal &refusal : plan_->Refusals)
        lines << QString::fromStdString(zebtable::UpdateRefusalLine(refusal));
    if (const std::string more = zebtable::UnlistedUpdateRefusalsLine(*plan_); !more.empty())
        lines << QString::fromStdString(more);
    for (const zebtable::UpdateChange &change : plan_->Changes)
        lines << QString::fromStdString(zebtable::UpdateChangeLine(*plan_, change));
    Preview->setPlainText(lines.join(u'\n'));
    QStringList summary;
    for (const std::string &line : zebtable::UpdateSummaryLines(*plan_)) summary << QString::fromStdString(line);
    // When the plan is refused, the summary adds the plan's line saying nothing is written.
    if (plan_->Refused()) summary << QString::fromStdString(zebtable::UpdateNothingWrittenLine(*plan_));
    Summary->setText(summary.join(QStringLiteral("; ")));
    ApplyButton->setEnabled(!plan_->Refused() && !plan_->Changes.empty());
}

}  // namespace zebedit
