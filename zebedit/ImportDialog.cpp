/*
 * Shows what importing a data file into one table would do, and lets the user change how rows are
 * matched before accepting. The constructor builds the form and wires the key-field choice and the
 * add-unmatched box to UpdatePreview, then runs it once, so a plan or the reason for its absence
 * is shown before the dialog opens. UpdatePreview copies the base request, applies the two
 * controls through CurrentRequest, and calls the supplied planner. It then shows either the plan's
 * report, summary and an Import button enabled by ImportWritesSomething, or, when the planner
 * throws, the error text with Import disabled.
 */
#include "ImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "TextConversion.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "exchange/ImportReport.h"

namespace zebedit {
namespace {

// The report lists at most this many changed cells or refusals; the plan
// holds them all, and the counts say how many there are.
constexpr size_t ShownLines = 5000;

// Builds the report from the summary lines, then a blank line, then one of two bodies. A refused
// plan lists its refusals and ends with the line saying nothing is written. Any other plan lists
// one line per changed cell, fetched by index. Either list stops at ShownLines, followed by a line
// counting the rest.
QString ReportText(const zebtable::ImportPlan &Plan) {
    QStringList lines;
    for (const std::string &line : zebtable::ImportSummaryLines(Plan)) lines << FromUtf8(line);
    lines << QString();
    if (Plan.Refused()) {
        for (const zebtable::ImportRefusal &refusal : Plan.Refusals) {
            if (static_cast<size_t>(lines.size()) > ShownLines) break;
            lines << FromUtf8(zebtable::ImportRefusalLine(refusal));
        }
        const size_t shown = std::min(Plan.Refusals.size(), ShownLines);
        // RefusalCount, not the vector's size, is the true total. With 12000 refusals and 5000
        // listed, the report adds MoreLines(7000).
        if (Plan.RefusalCount > shown) lines << MoreLines(Plan.RefusalCount - shown);
        lines << FromUtf8(zebtable::NothingWrittenLine(Plan));
        return lines.join(u'\n');
    }
    const size_t shown = std::min(Plan.ChangedCellCount(), ShownLines);
    for (size_t i = 0; i < shown; ++i) lines << FromUtf8(zebtable::ImportChangeLine(Plan, i));
    // For example, 7000 changed cells give 5000 change lines and then MoreLines(2000).
    if (Plan.ChangedCellCount() > shown) lines << MoreLines(Plan.ChangedCellCount() - shown);
    return lines.join(u'\n');
}

// One sentence for the label under the report, with singular or plural words picked per count. One
// refusal reads "1 value is refused"; three read "3 values are refused".
QString SummaryText(const zebtable::ImportPlan &Plan) {
    if (Plan.Refused())
        return QStringLiteral("Nothing can be imported: %1 value%2 refused.")
            .arg(Plan.RefusalCount)
            .arg(Plan.RefusalCount == 1 ? QStringLiteral(" is") : QStringLiteral("s are"));
    // A plan that is not refused reaches this line only when it changes no cell and adds no
    // record.
    if (!ImportWritesSomething(Plan)) return QStringLiteral("Nothing to change: the table already holds these values.");
    return QStringLiteral("Import changes %1 cell%2 and adds %3 record%4.")
        .arg(Plan.ChangedCellCount())
        .arg(Plan.ChangedCellCount() == 1 ? QString() : QStringLiteral("s"))
        .arg(Plan.Additions.size())
        .arg(Plan.Additions.size() == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

bool ImportWritesSomething(const zebtable::ImportPlan &Plan) {
    return !Plan.Refused() && (Plan.ChangedCellCount() > 0 || !Plan.Additions.empty());
}

// The planner is kept and called again for each change of the options, so it may run many times
// before the dialog closes.
ImportDialog::ImportDialog(QWidget *Parent, zebtable::ImportRequest Request, const std::vector<std::string> &KeyFields,
                           std::function<zebtable::ImportPlan(const zebtable::ImportRequest &)> Plan)
    : QDialog(Parent), request_(std::move(Request)), makePlan_(std::move(Plan)) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import"));
    resize(720, 480);
    KeyField = new QComboBox(this);
    // Item 0 stands for matching by record number. The field names follow it, and CurrentRequest
    // reads index 0 as "no key field".
    KeyField->addItem(FromUtf8(std::string(zebtable::messages::RecordColumnTitle)));
    for (const std::string &name : KeyFields) KeyField->addItem(FromUtf8(name));
    AddUnmatched = new QCheckBox(QStringLiteral("Add rows that match no record as new records"), this);
    Report = new QPlainTextEdit(this);
    Report->setReadOnly(true);
    Report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Summary = new QLabel(this);

    auto *form = new QFormLayout;
    form->addRow(
        QStringLiteral("Data file:"),
        new QLabel(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(request_.DataPath))), this));
    form->addRow(QStringLiteral("Into table:"), new QLabel(FromUtf8(request_.Table), this));
    form->addRow(QStringLiteral("Match rows by:"), KeyField);
    form->addRow(QString(), AddUnmatched);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The Import button has the accept role, so clicking it accepts the dialog through the
    // accepted signal connected below.
    ImportButton = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Report);
    layout->addWidget(Summary);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(KeyField, &QComboBox::currentIndexChanged, this, &ImportDialog::UpdatePreview);
    connect(AddUnmatched, &QCheckBox::toggled, this, &ImportDialog::UpdatePreview);
    // Runs before the dialog is shown, so the first view already holds a plan or an error.
    UpdatePreview();
}

// Returns a copy of the base request with the two options taken from the controls. Any index above
// 0 puts the chosen name in KeyField; index 0 leaves it empty.
zebtable::ImportRequest ImportDialog::CurrentRequest() const {
    zebtable::ImportRequest request = request_;
    request.KeyField =
        KeyField->currentIndex() > 0 ? std::optional<std::string>(KeyField->currentText().toStdString()) : std::nullopt;
    request.AddUnmatched = AddUnmatched->isChecked();
    return request;
}

void ImportDialog::UpdatePreview() {
    // A data file the import cannot read, or whose header names no field,
    // is said in the report: the user may pick another key, or cancel.
    plan_.reset();
    // plan_ is reset before the call, so when the planner throws, Plan() reports none rather than
    // the plan made for the previous options.
    try {
        plan_ = makePlan_(CurrentRequest());
    } catch (const zebtable::ActionError &Error) {
        // ActionError texts are decoded as UTF-8; any other exception's text is decoded with the
        // local 8-bit encoding.
        ShowUnplanned(QString::fromUtf8(Error.what()));
        return;
    } catch (const std::exception &Error) {
        ShowUnplanned(QString::fromLocal8Bit(Error.what()));
        return;
    }
    // One line a cell: long lines scroll rather than wrap.
    Report->setLineWrapMode(QPlainTextEdit::NoWrap);
    Report->setPlainText(ReportText(*plan_));
    Summary->setText(SummaryText(*plan_));
    // Import stays disabled for a refused plan and for a plan that would change nothing.
    ImportButton->setEnabled(ImportWritesSomething(*plan_));
}

// The error text wraps to the widget's width; UpdatePreview switches back to no wrapping when it
// next shows a plan.
void ImportDialog::ShowUnplanned(const QString &Why) {
    Report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Report->setPlainText(Why);
    Summary->setText(QStringLiteral("Nothing can be imported."));
    ImportButton->setEnabled(false);
}

}  // namespace zebedit
