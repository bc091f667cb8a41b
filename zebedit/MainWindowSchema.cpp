// The schema of the shown file (docs/schema.md): found beside it or chosen
// with the Schema button (the choice remembered per file), its labels shown
// beside the values and its notes in the field names' tooltips, and what it
// finds wrong with the file said once when it comes into use.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QStatusBar>

#include "EditorSettings.h"
#include "MainWindow.h"
#include "RecordInspector.h"
#include "TextConversion.h"
#include "cells/CellInteger.h"
#include "core/ActionError.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "schema/ReferenceTarget.h"
#include "schema/SchemaCheck.h"
#include "schema/ValueLabels.h"

namespace zebedit {
namespace {

// The settings key of a file's chosen schema: the file's absolute path, in
// hex so that its slashes make no settings groups.
QString SchemaKey(const QString &DatabaseFile) {
    // The path's UTF-8 bytes become two hex digits each, so no slash or other separator reaches
    // the key. Different absolute paths give different keys. Relative names are made absolute
    // first, so they share the key of the file they name.
    return QStringLiteral("schemas/") +
           QString::fromLatin1(QFileInfo(DatabaseFile).absoluteFilePath().toUtf8().toHex());
}

QSettings Settings() { return EditorSettings(); }

// What a field's header says of it: label, description, unit, values.
QString FieldTip(const zebtable::FieldNotes &Notes) {
    // A part adds a line only when it is set, so empty notes give an empty string. A label "Speed"
    // with unit "km/h" gives the two lines "Speed" and "Unit: km/h".
    QStringList lines;
    if (!Notes.Label.empty()) lines << FromUtf8(Notes.Label);
    if (!Notes.Description.empty()) lines << FromUtf8(Notes.Description);
    if (!Notes.Unit.empty()) lines << QStringLiteral("Unit: ") + FromUtf8(Notes.Unit);
    if (Notes.Enum) {
        QStringList values;
        for (const zebtable::EnumEntry &entry : *Notes.Enum)
            values << QString::number(entry.Value) + QStringLiteral(" ") + FromUtf8(entry.Label);
        lines << QStringLiteral("Values: ") + values.join(QStringLiteral(", "));
    }
    if (!Notes.Flags.empty()) {
        QStringList bits;
        for (const zebtable::FlagEntry &flag : Notes.Flags)
            bits << QStringLiteral("bit %1 %2").arg(flag.Bit).arg(FromUtf8(flag.Label));
        lines << QStringLiteral("Flags: ") + bits.join(QStringLiteral(", "));
    }
    if (Notes.Reference) {
        const zebtable::FieldReference &target = *Notes.Reference;
        // An empty target field means the cell holds a record number of the target table;
        // otherwise the named field of the target is matched.
        lines << QStringLiteral("Refers to ") + FromUtf8(target.Table) +
                     (target.Field.empty() ? QStringLiteral(" by record number")
                                           : QStringLiteral(" by ") + FromUtf8(target.Field));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void MainWindow::ChooseSchemaFile() {
    RunAction([this] {
        if (DatabaseFileName.isEmpty()) return;
        gridView->CloseEditor();
        QFileDialog dialog(this, QStringLiteral("Schema for ") + QFileInfo(DatabaseFileName).fileName());
        dialog.setObjectName(QStringLiteral("SchemaFileDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(QStringLiteral("Schema files (*.json);;Any file (*)"));
        // The dialog opens in the folder of the schema now in use, or, with none, in the database
        // file's folder.
        dialog.setDirectory(QFileInfo(schemaFile_.isEmpty() ? DatabaseFileName : schemaFile_).absolutePath());
        if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString chosen = dialog.selectedFiles().first();
        // A schema that cannot be read raises here: the one in use stays.
        zebtable::SchemaFile schema = zebtable::ReadSchemaFile(QFile::encodeName(chosen).toStdString());
        // The choice is stored only after the read above succeeded, so a failed read leaves both
        // the remembered path and the schema in use unchanged.
        Settings().setValue(SchemaKey(DatabaseFileName), QFileInfo(chosen).absoluteFilePath());
        UseSchema(std::move(schema), chosen);
        if (ShownTableName()) LoadSelectedTable();
    });
}

void MainWindow::UseSchemaOfFile() {
    // All schema state is dropped first. Both the failure return and a file with no schema
    // therefore leave the window without labels, references or back history from before.
    schema_.reset();
    schemaFile_.clear();
    incoming_.reset();
    jumpBack_.clear();
    std::optional<std::string> chosen;
    const QString remembered = Settings().value(SchemaKey(DatabaseFileName)).toString();
    // A remembered schema that no longer exists is ignored, as if none had been chosen for this
    // file.
    if (!remembered.isEmpty() && QFileInfo::exists(remembered)) chosen = QFile::encodeName(remembered).toStdString();
    std::optional<zebtable::SchemaFile> schema;
    try {
        schema = zebtable::FindSchema(FileArgument(), chosen);
    } catch (const zebtable::ActionError &Error) {
        // The file is shown all the same; the schema's fault is said.
        ShowMessageLater(FromUtf8(Error.what()) + QStringLiteral("\nThe file is shown without a schema."),
                         QStringLiteral("Schema"), QMessageBox::Warning);
        return;
    }
    // The path recorded is the remembered choice when one was passed to FindSchema, otherwise the
    // schema path beside the file.
    if (schema)
        UseSchema(std::move(*schema),
                  chosen ? remembered : QFile::decodeName(zebtable::SchemaPathBeside(FileArgument()).c_str()));
}

void MainWindow::UseSchema(zebtable::SchemaFile Schema, const QString &Path) {
    // The schema is held as a shared pointer to const, so readers of schema_ cannot change it.
    schema_ = std::make_shared<const zebtable::SchemaFile>(std::move(Schema));
    schemaFile_ = Path;
    std::vector<std::string> mismatches;
    zebtable::CheckReport check;
    {
        const zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
        mismatches = zebtable::SchemaMismatches(*schema_, database);
        check = zebtable::CheckAgainstSchema(database, *schema_);
    }
    for (int i = 0; i < tableList->count(); ++i) {
        // Every table gets a tooltip, empty when the schema has no notes for it. This also clears
        // tips left by a previous schema.
        const zebtable::TableNotes *notes =
            schema_->Table(zebtable::NameText(tableList->item(i)->text().toLatin1().toStdString()));
        QStringList tip;
        if (notes && !notes->Label.empty()) tip << FromUtf8(notes->Label);
        if (notes && !notes->Description.empty()) tip << FromUtf8(notes->Description);
        tableList->item(i)->setToolTip(tip.join(QLatin1Char('\n')));
    }
    // A schema that finds nothing wrong says nothing.
    if (mismatches.empty() && check.ProblemCount == 0) return;
    QStringList lines;
    for (const std::string &line : mismatches) lines << FromUtf8(line);
    for (const std::string &line : check.Lines) lines << FromUtf8(line);
    // Problems that were counted but not given a line of their own are summed in one closing line.
    if (check.Unlisted() > 0)
        lines << FromUtf8(zebtable::messages::MoreProblems(static_cast<uint64_t>(check.Unlisted())));
    ShowMessageLater(QStringLiteral("The schema %1 finds %2 problems in the file and names %3 things it lacks.")
                         .arg(QFileInfo(Path).fileName())
                         .arg(check.ProblemCount)
                         .arg(mismatches.size()),
                     QStringLiteral("Schema"), QMessageBox::Warning, lines.join(QLatin1Char('\n')));
}

void MainWindow::AnnotateTable(const zebtable::Session &Database, const zebtable::TableCells &Cells,
                               std::shared_ptr<const zebtable::ValueLabels> &Labels, std::vector<QString> &Tips,
                               std::shared_ptr<const zebtable::IncomingReferences> &Incoming) const {
    // The outputs are reset before the schema check, so a file without a schema yields no labels,
    // no incoming references and no tips.
    Labels.reset();
    Tips.clear();
    Incoming.reset();
    if (!schema_) return;
    Labels = std::make_shared<const zebtable::ValueLabels>(Database, Cells.Table(), Cells.Fields(), *schema_);
    Incoming = std::make_shared<const zebtable::IncomingReferences>(Database, *schema_, Cells);
    const zebtable::TableNotes *notes = schema_->Table(zebtable::NameText(Cells.Table().Name));
    // Tips gets one entry per field in the order of Cells.Fields(), empty for a field without
    // notes, so a tip's index is its field's column.
    for (const zebtable::FieldInfo &field : Cells.Fields()) {
        const zebtable::FieldNotes *fieldNotes = notes ? notes->Field(zebtable::NameText(field.Name)) : nullptr;
        Tips.push_back(fieldNotes ? FieldTip(*fieldNotes) : QString());
    }
}

// Following references ---------------------------------------------------------

void MainWindow::FollowReference() {
    RunAction([this] {
        const GridModel &grid = gridView->Grid();
        const QModelIndex current = gridView->currentIndex();
        const auto table = ShownTableName();
        if (!schema_ || !table || !current.isValid() || !grid.HasTable()) return;
        // The record comes from the grid's row mapping, so a sorted grid still follows the record
        // the focused row shows.
        const int record = grid.RecordOfRow(current.row());
        const int field = current.column();
        if (record < 0 || field < 0 || field >= grid.FieldCount()) return;
        const std::string tableName = zebtable::NameText(*table);
        const std::string fieldName = zebtable::NameText(grid.Cells().Fields()[static_cast<size_t>(field)].Name);
        const zebtable::FieldNotes *notes = schema_->Field(tableName, fieldName);
        if (!notes || !notes->Reference) {
            return ShowStatus(QStringLiteral("%1 refers to nothing in the schema.").arg(FromUtf8(fieldName)));
        }
        const zebtable::FieldReference &reference = *notes->Reference;
        // A cell that gives no integer leaves value empty. No target record is then looked up, and
        // the status line below reports it.
        const std::optional<int64_t> value = zebtable::CellInteger(grid.Cells(), field, record);
        std::optional<zebtable::TableInfo> target;
        std::optional<int> targetRecord;
        int showField = 0;
        {
            const zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
            target = zebtable::FindTableByText(zebtable::ReadTables(database), reference.Table);
            // The target record is looked up only when both the target table and an integer value
            // exist. Otherwise targetRecord stays empty.
            if (target && value) {
                targetRecord = zebtable::ReferenceTarget(database, reference).Record(*value);
                const std::vector<zebtable::FieldInfo> fields = zebtable::ReadFields(database, *target);
                // The target cell's column is the reference's Show field when the target table has
                // it, otherwise the first field.
                if (const zebtable::FieldInfo *show = zebtable::FindFieldByText(fields, reference.Show))
                    showField = show->Index;
            }
        }
        // A reference that leads nowhere is a fact about the data, said in
        // the status bar; the focus stays.
        if (!target || !targetRecord)
            return ShowStatus(FromUtf8("Record " + std::to_string(record) + ", field " + fieldName + " of table " +
                                       tableName + ": " + grid.CellText(field, record) +
                                       " refers to no live record of " + reference.Table + "."));
        // The place left is pushed before the jump, so GoBackFromReference can return to it.
        // Failed lookups above push nothing.
        jumpBack_.push_back({shownTableIndex_, record, field});
        ShowHit(target->Index, *targetRecord, showField);
    });
}

void MainWindow::GoBackFromReference() {
    RunAction([this] {
        // The place is popped even when it turns out unusable, so a stale entry does not block the
        // ones beneath it.
        if (jumpBack_.empty()) return;
        const Place place = jumpBack_.back();
        jumpBack_.pop_back();
        // Only the table index is checked against the list here. Record and field go to ShowHit as
        // recorded.
        if (place.Table < 0 || place.Table >= tableList->count()) return;
        ShowHit(place.Table, place.Record, place.Field);
    });
}

void MainWindow::ShowReferringCells(int Record) {
    // The list is cleared first, so a click on an old line cannot reach a cell of another record
    // while no references are shown.
    referringCells_.clear();
    const GridModel &grid = gridView->Grid();
    if (!incoming_ || incoming_->Empty() || !grid.HasTable()) return recordInspector->ShowReferences({}, false);
    // The cells are kept in the order their lines are listed, so a line's index in the inspector
    // is its index here for ShowReferringCell.
    referringCells_ = incoming_->To(grid.Cells(), Record);
    QStringList lines;
    for (const zebtable::ReferringCell &cell : referringCells_)
        lines << QStringLiteral("%1 record %2, %3")
                     .arg(FromUtf8(cell.TableName))
                     .arg(cell.Record)
                     .arg(FromUtf8(cell.FieldName));
    recordInspector->ShowReferences(lines, true);
}

void MainWindow::ShowReferringCell(int Line) {
    RunAction([this, Line] {
        // A line outside the current list does nothing. A line of -1 is one such case.
        if (Line < 0 || static_cast<size_t>(Line) >= referringCells_.size()) return;
        const zebtable::ReferringCell cell = referringCells_[static_cast<size_t>(Line)];
        const QModelIndex current = gridView->currentIndex();
        // The current place is pushed only when a cell is focused, so going back never meets an
        // entry built from an invalid index.
        if (current.isValid())
            jumpBack_.push_back({shownTableIndex_, gridView->Grid().RecordOfRow(current.row()), current.column()});
        ShowHit(cell.Table, cell.Record, cell.Field);
    });
}

// Flags ---------------------------------------------------------------------------

void MainWindow::ShowFlagsOfRecord(int Record) {
    const GridModel &grid = gridView->Grid();
    const auto table = ShownTableName();
    std::vector<RecordInspector::FlagLine> flags;
    const zebtable::TableNotes *notes = schema_ && table ? schema_->Table(zebtable::NameText(*table)) : nullptr;
    // Without notes for the shown table the loop does not run, and the inspector gets an empty
    // list.
    for (int field = 0; notes && field < grid.FieldCount(); ++field) {
        const zebtable::FieldInfo &info = grid.Cells().Fields()[static_cast<size_t>(field)];
        const zebtable::FieldNotes *fieldNotes = notes->Field(zebtable::NameText(info.Name));
        const std::optional<int64_t> value = zebtable::CellInteger(grid.Cells(), field, Record);
        if (!fieldNotes || !value) continue;
        for (const zebtable::FlagEntry &flag : fieldNotes->Flags)
            if (static_cast<uint32_t>(flag.Bit) < info.BitCount && flag.Bit < 63)
                flags.push_back({field, flag.Bit, FromUtf8(fieldNotes->Name), FromUtf8(flag.Label),
                                 ((*value >> flag.Bit) & 1) != 0});
    }
    // Flags are offered for editing only when the file is not open read-only.
    recordInspector->ShowFlags(flags, !readOnly_);
}

void MainWindow::ToggleFlag(int Field, int Bit, bool On) {
    const GridModel &grid = gridView->Grid();
    const QModelIndex current = gridView->currentIndex();
    // Bits of 63 and above are refused, as in ShowFlagsOfRecord, so the shift below stays below
    // the sign bit of int64_t.
    if (!current.isValid() || !grid.HasTable() || Bit < 0 || Bit >= 63) return;
    const int record = grid.RecordOfRow(current.row());
    const std::optional<int64_t> value = zebtable::CellInteger(grid.Cells(), Field, record);
    if (!value) return;
    const int64_t bit = int64_t{1} << Bit;
    // Setting bit 1 of the value 5 gives 7, and clearing bit 2 of 5 gives 1. A bit already in the
    // asked state yields the same value.
    const int64_t changed = On ? (*value | bit) : (*value & ~bit);
    // Written as if typed into the cell (the same rules and refusals), but
    // each click is a step of its own.
    WriteEditedCell(record, Field, QString::number(changed), true);
    // The inspector is refreshed after the write, so the flag lines show the value now in the
    // cell.
    UpdateInspector();
}

}  // namespace zebedit
