// Writing an edited cell to the file, and the field information of a cell.
#include <QGroupBox>
#include <QLabel>

#include "ActionError.h"
#include "CellEdit.h"
#include "Messages.h"
#include "Schema.h"
#include "Session.h"
#include "Unit1.h"
#include "Unit1_Text.h"
#include "zebcore.h"

namespace zebedit {
// Grid row 0 holds the field names, so grid row 3 is model row 2. RecordOfRow then maps that row
// through any sort order, and a row with no record gives -1.
int TForm1::RecordOfGridRow(int ARow) const { return StringGrid1->Grid().RecordOfRow(ARow - 1); }

// Returns null when no table is shown or Field lies outside its fields, so every caller checks the
// result before use.
const zebtable::FieldInfo *TForm1::ShownField(int Field) const {
    const GridModel &grid = StringGrid1->Grid();
    if (!grid.HasTable() || Field < 0 || Field >= grid.FieldCount()) return nullptr;
    const auto &fields = grid.Cells().Fields();
    // Values are read and written by name: the first field of the name.
    return &fields[static_cast<size_t>(fields[static_cast<size_t>(Field)].NameOwner)];
}

void TForm1::StringGrid1SetEditText(int ACol, int ARow, const QString &Value) {
    RunAction([&] { WriteEditedCell(ACol, ARow, Value); });
}

// Column 0 holds the record numbers, so ACol 1 is field 0. The record is the one behind the row in
// the current sort order, not the row number itself.
void TForm1::WriteEditedCell(int ACol, int ARow, const QString &Value) {
    GridModel &grid = StringGrid1->Grid();
    const int field = ACol - 1, record = RecordOfGridRow(ARow);
    const zebtable::FieldInfo *info = ShownField(field);
    // Nothing is written in read-only mode, for a column with no field, or for a row with no
    // record, such as the row of field names.
    if (readOnly_ || !info || record < 0) return;
    // The cell shows what the file holds: typing that again changes nothing.
    const QString shown = FromUtf8(grid.CellText(field, record));
    if (Value == shown) return;

    const QByteArray typed = Value.toUtf8();
    // The keys of one edit of one cell are one step.
    const std::string step = "cell " + std::to_string(field) + " " + std::to_string(record) + " edit " +
                             std::to_string(StringGrid1->EditSerial());
    zebtable::EditResult result;
    try {
        BeforeChange(step);
        result = zebtable::EditCell(FileArgument(), {*ShownTableName(), field, record}, *info,
                                    std::string_view(typed.constData(), static_cast<size_t>(typed.size())),
                                    UserDecimalSeparator());
    } catch (const zebtable::ActionError &) {
        // The file is as it was: so is the cell.
        StringGrid1->SetEditorText(shown);
        // Rethrown so that RunAction reports the error after the editor text has been restored.
        throw;
    }
    // Waiting leaves the grid as it is. Written records the change under the step, then falls
    // through to Unchanged. Both of these store result.CellText in the model. Refused puts the old
    // text back in the editor and queues the reason.
    switch (result.State) {
    case zebtable::EditResult::Waiting: break;
    case zebtable::EditResult::Written:
        AfterChange(QStringLiteral("the edit of %1 in record %2").arg(FromLatin1(info->Name)).arg(record), step);
        [[fallthrough]];
    case zebtable::EditResult::Unchanged: grid.SetCellText(field, record, std::move(result.CellText)); break;
    case zebtable::EditResult::Refused:
        StringGrid1->SetEditorText(shown);
        // The message is queued, so it appears once this action is over and not inside the grid's
        // edit signal.
        ShowMessageLater(QString::fromUtf8(zebtable::messages::SizeError.data(),
                                           static_cast<qsizetype>(zebtable::messages::SizeError.size())),
                         QStringLiteral("Error!"), QMessageBox::Critical, FromUtf8(result.Reason));
        break;
    }
}

// Any row shows its column's field, the row of field names too.
void TForm1::StringGrid1ClickCell(int ARow, int ACol) {
    RunAction([&] { ShowFieldInfo(ARow, ACol); });
}

// The fields are read again from the file through a read-only session, not taken from the grid.
// This shows the field at the column itself, not its name owner. A missing table throws, and the
// enclosing RunAction reports it.
void TForm1::ShowFieldInfo(int ARow, int ACol) {
    const auto table = ShownTableName();
    if (ACol <= 0 || !table) return;
    zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
    const auto shown = zebtable::FindTable(zebtable::ReadTables(database), *table);
    if (!shown) throw zebtable::ActionError(zebtable::messages::NoSuchTable(*table));
    const std::vector<zebtable::FieldInfo> fields = zebtable::ReadFields(database, *shown);
    if (static_cast<size_t>(ACol - 1) >= fields.size()) return;
    const zebtable::FieldInfo &field = fields[static_cast<size_t>(ACol - 1)];
    // Row 0 is the row of field names. It shows the field with record -1, so the deleted check is
    // skipped.
    const int record = ARow > 0 ? RecordOfGridRow(ARow) : -1;
    const bool deleted = record >= 0 && ZEBTableRecordDeleted(database.Handle(), table->c_str(), record);

    GroupBox3->setTitle(QStringLiteral("Field: ") + QString::fromLatin1(field.Name.c_str()) +
                        (deleted ? QStringLiteral(" - record %1 deleted").arg(record) : QString()));
    const auto type = zebtable::TypeName(field.Type);
    // A type code that TypeName does not know is shown as its plain number.
    Label9->setText(type ? QStringLiteral("Type: ") + QString::fromLatin1(type->data(), static_cast<qsizetype>(type->size()))
                         : QStringLiteral("Type: %1").arg(field.Type));
    Label3->setText(QStringLiteral("Size: %1").arg(field.BitCount));
}

}  // namespace zebedit
