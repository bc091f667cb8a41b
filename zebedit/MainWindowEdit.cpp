// Writing an edited cell to the file, and the field information of a cell.
#include <QGroupBox>
#include <QLabel>

#include "MainWindow.h"
#include "RecordInspector.h"
#include "TextConversion.h"
#include "cells/CellEdit.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "core/Tables.h"

namespace zebedit {
const zebtable::FieldInfo *MainWindow::ShownField(int Field) const {
    const GridModel &grid = gridView->Grid();
    if (!grid.HasTable() || Field < 0 || Field >= grid.FieldCount()) return nullptr;
    const auto &fields = grid.Cells().Fields();
    // Values are read and written by name: the first field of the name.
    return &fields[static_cast<size_t>(fields[static_cast<size_t>(Field)].NameOwner)];
}

void MainWindow::GridCellTextEdited(int Record, int Field, const QString &Text) {
    RunAction([&] { WriteEditedCell(Record, Field, Text); });
}

void MainWindow::WriteEditedCell(int Record, int Field, const QString &Value, bool OwnStep) {
    GridModel &grid = gridView->Grid();
    const zebtable::FieldInfo *info = ShownField(Field);
    if (readOnly_ || !info || Record < 0) return;
    // The cell shows what the file holds: typing that again changes nothing.
    const QString shown = FromUtf8(grid.CellText(Field, Record));
    if (Value == shown) return;

    const QByteArray typed = Value.toUtf8();
    const std::string step = OwnStep ? std::string() : EditStepKey(Field, Record);
    const std::string_view text(typed.constData(), static_cast<size_t>(typed.size()));
    const std::string separator = UserDecimalSeparator();
    // Read once by the input rules; what they read is what is written.
    const zebtable::CellInput input = zebtable::ParseCellInput(*info, text, separator);
    zebtable::EditResult result;
    try {
        BeforeChange(step);
        // Text that is unfinished or refused needs no file: most keys of an
        // edit open nothing.
        if (std::optional<zebtable::EditResult> early = zebtable::EditWithoutFile(input)) {
            result = std::move(*early);
        } else {
            zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
            result = zebtable::EditCell(database, {*ShownTableName(), Field, Record}, *info, input, text, separator);
        }
    } catch (const zebtable::ActionError &) {
        // The file is as it was: so is the cell.
        gridView->SetEditorText(shown);
        throw;
    }
    switch (result.State) {
    case zebtable::EditResult::Waiting: break;
    case zebtable::EditResult::Written:
        AfterChange(QStringLiteral("the edit of %1 in record %2").arg(ShownName(info->Name)).arg(Record), step);
        [[fallthrough]];
    case zebtable::EditResult::Unchanged:
        grid.SetCellText(Field, Record, std::move(result.CellText), result.CellBits);
        // The inspector and the field information follow the written value.
        if (recordInspector->isVisible()) PostAction([this] { UpdateInspector(); });
        break;
    case zebtable::EditResult::Refused:
        gridView->SetEditorText(shown);
        ShowMessageLater(FromUtf8(zebtable::messages::SizeError), Caption(zebtable::messages::ErrorCaption),
                         QMessageBox::Critical, FromUtf8(result.Reason));
        break;
    }
}

std::string MainWindow::EditStepKey(int Field, int Record) const {
    // The keys of one edit of one cell are one step.
    return "cell " + std::to_string(Field) + " " + std::to_string(Record) + " edit " +
           std::to_string(gridView->EditSerial());
}

void MainWindow::CancelCellEdit(const std::string &Step) {
    // Only the edit's own step: when its keys wrote nothing, or another
    // change came after them, there is nothing of this edit to take back.
    if (readOnly_ || !history_.IsOpenStep(Step)) return;
    StepThroughHistory([this] { history_.Undo(); });
    ShowStatus(QStringLiteral("edit cancelled: the cell holds its value from before"));
}

// Any row shows its column's field, the row of field names too.
void MainWindow::GridCellClicked(int Record, int Field) {
    RunAction([&] { ShowFieldInfo(Record, Field); });
}

void MainWindow::ShowFieldInfo(int Record, int Field) {
    // The grid holds the shown table as last read or written: the box says
    // what the focused cell is now, after every action.
    const GridModel &grid = gridView->Grid();
    if (!grid.HasTable()) return ClearFieldInfo();
    if (Field < 0 || Field >= grid.FieldCount()) return;  // a record number: no field
    const zebtable::FieldInfo &field = grid.Cells().Fields()[static_cast<size_t>(Field)];
    const bool deleted = Record >= 0 && grid.Cells().IsDeleted(Record);
    fieldInfoBox->setTitle(QStringLiteral("Field: ") + ShownName(field.Name) +
                           (deleted ? QStringLiteral(" - record %1 deleted").arg(Record) : QString()));
    fieldTypeLabel->setText(FromUtf8(zebtable::FieldTypeText(field.Type)));
    fieldSizeLabel->setText(QStringLiteral("Size: %1").arg(field.BitCount));
    // A field that reaches onto the deleted bit carries the check's warning.
    QString warning;
    const std::string &table = grid.Cells().Table().Name;
    for (size_t i = 0; i < damage_.WarnedFields.size() && i < damage_.Warnings.size(); ++i)
        if (damage_.WarnedFields[i] == std::pair(table, field.Name)) warning = FromUtf8(damage_.Warnings[i]);
    fieldInfoBox->setToolTip(warning);
}

void MainWindow::ClearFieldInfo() {
    fieldInfoBox->setTitle(QStringLiteral("Field Info:"));
    fieldTypeLabel->setText(QStringLiteral("Type:"));
    fieldSizeLabel->setText(QStringLiteral("Size:"));
    fieldInfoBox->setToolTip({});
}

}  // namespace zebedit
