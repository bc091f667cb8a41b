/*
 * Collects a find text, a replacement and options, and keeps a preview of the replace plan they
 * give. Every edit or toggle calls UpdatePreview. It gets a ReplacePlan from makePlan_, keeps it
 * as plan_, lists the plan's cells with describe_'s names, the old and new texts and any refusal,
 * and enables Replace only when some cell would change. The caller reads Plan() after the dialog
 * is accepted.
 */
#include "ReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "TextConversion.h"

namespace zebedit {

ReplaceDialog::ReplaceDialog(QWidget *Parent, const QString &ColumnName,
                             std::function<zebtable::ReplacePlan(const Request &)> Plan,
                             std::function<QString(const zebtable::CellRef &)> Describe)
    : QDialog(Parent), makePlan_(std::move(Plan)), describe_(std::move(Describe)) {
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    resize(640, 420);
    FindText = new QLineEdit(this);
    ReplaceText = new QLineEdit(this);
    MatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    WholeCell = new QCheckBox(QStringLiteral("Whole cell"), this);
    InColumn = new QRadioButton(QStringLiteral("In column %1").arg(ColumnName), this);
    InTable = new QRadioButton(QStringLiteral("In the whole table"), this);
    // With no column name, the column choice is greyed and the whole table is chosen. The two
    // radio buttons share a parent, so choosing one clears the other.
    InColumn->setChecked(!ColumnName.isEmpty());
    InColumn->setEnabled(!ColumnName.isEmpty());
    InTable->setChecked(ColumnName.isEmpty());
    Preview = new QTableWidget(0, 4, this);
    Preview->setHorizontalHeaderLabels(
        {QStringLiteral("Cell"), QStringLiteral("Old"), QStringLiteral("New"), QStringLiteral("Refused because")});
    Preview->horizontalHeader()->setStretchLastSection(true);
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->verticalHeader()->hide();
    Summary = new QLabel(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Find:"), FindText);
    form->addRow(QStringLiteral("Replace with:"), ReplaceText);
    auto *options = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{MatchCase, WholeCell, InColumn, InTable}) options->addWidget(w);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // AcceptRole makes the button emit accepted, which is connected to accept.
    ReplaceButton = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addWidget(Preview);
    layout->addWidget(Summary);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QLineEdit *edit : {FindText, ReplaceText})
        connect(edit, &QLineEdit::textChanged, this, &ReplaceDialog::UpdatePreview);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{MatchCase, WholeCell, InColumn, InTable})
        connect(button, &QAbstractButton::toggled, this, &ReplaceDialog::UpdatePreview);
    // The first preview, made with empty find text, is empty and leaves Replace disabled.
    UpdatePreview();
}

ReplaceDialog::Request ReplaceDialog::CurrentRequest() const {
    // Brace order follows Request: Find, Replacement, Options (match case, then whole cell),
    // WholeTable.
    return {
        FindText->text(), ReplaceText->text(), {MatchCase->isChecked(), WholeCell->isChecked()}, InTable->isChecked()};
}

void ReplaceDialog::UpdatePreview() {
    // Empty find text gives an empty plan without calling makePlan_.
    plan_ = FindText->text().isEmpty() ? zebtable::ReplacePlan() : makePlan_(CurrentRequest());
    // A preview of at most this many rows; the plan holds every cell.
    constexpr size_t ShownRows = 5000;
    // Cells, OldTexts, NewTexts and Refusals are read at the same index, so the plan must hold
    // them in parallel.
    const size_t rows = std::min(plan_.Cells.size(), ShownRows);
    Preview->setRowCount(static_cast<int>(rows));
    for (size_t i = 0; i < rows; ++i) {
        const int row = static_cast<int>(i);
        Preview->setItem(row, 0, new QTableWidgetItem(describe_(plan_.Cells[i])));
        Preview->setItem(row, 1, new QTableWidgetItem(FromUtf8(plan_.OldTexts[i])));
        Preview->setItem(row, 2, new QTableWidgetItem(FromUtf8(plan_.NewTexts[i])));
        Preview->setItem(row, 3, new QTableWidgetItem(FromUtf8(plan_.Refusals[i])));
    }
    // An empty refusal means the cell is accepted. With 10 cells of which 3 are refused, the
    // summary reads "7 cells change, 3 refused" and Replace is enabled. The counts cover the whole
    // plan, not just the rows shown.
    const size_t refused = static_cast<size_t>(
        std::count_if(plan_.Refusals.begin(), plan_.Refusals.end(), [](const std::string &R) { return !R.empty(); }));
    Summary->setText(QStringLiteral("%1 cells change, %2 refused").arg(plan_.Cells.size() - refused).arg(refused));
    ReplaceButton->setEnabled(plan_.Cells.size() > refused);
}

}  // namespace zebedit
