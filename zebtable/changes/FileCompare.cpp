/*
 * Compares the open file with another through DiffDatabases and collects the stream of differences
 * into one TableComparison per table. It also builds patches that copy one cell or one record from
 * the other file into the open one. ComparisonSink stores each cell difference with its field's
 * name, and CompareFiles then turns that name into the open file's field position. A copy rereads
 * the open record, requires both tables to have the same fields, and goes through ApplyPatch as
 * patch files do.
 */
#include "changes/FileCompare.h"

#include <map>
#include <tuple>

#include "cells/CellNumbers.h"
#include "cells/TableRows.h"
#include "changes/Diff.h"
#include "changes/Patch.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"

namespace zebtable {
namespace {

// Collects the differences table by table.
class ComparisonSink : public DiffSink {
  public:
    void BeginTable(std::string_view Table, bool InFirst, bool InSecond) override {
        // Each table, whether compared or in one file only, gets its own entry, and every later
        // difference goes to the last one.
        TableComparison &table = tables_.emplace_back();
        table.Table = std::string(Table);
        table.InOpen = InFirst;
        table.InOther = InSecond;
    }

    void Add(const Difference &Found) override {
        TableComparison &table = tables_.back();
        switch (Found.What) {
        case Difference::Kind::TableRemoved:
        case Difference::Kind::TableAdded: return;
        case Difference::Kind::FieldRemoved:
        case Difference::Kind::FieldAdded:
        // Any field difference only sets the flag; which field changed is not kept.
        case Difference::Kind::FieldChanged: table.FieldsDiffer = true; return;
        case Difference::Kind::RecordRemoved: ++table.RecordsOnlyInOpen; return;
        case Difference::Kind::RecordAdded: ++table.RecordsOnlyInOther; return;
        case Difference::Kind::DeletedChanged:
            table.DeletedDiffer.push_back(Found.Record);
            // OldDeleted is the open file's state, so DeletedInOpen lists records deleted there
            // and live in the other.
            if (Found.OldDeleted) table.DeletedInOpen.push_back(Found.Record);
            return;
        case Difference::Kind::CellChanged:
            // The field's position is found once the open file's fields are read.
            cellFields_.push_back(std::string(Found.Field));
            table.Cells.push_back(
                {Found.Record, -1, std::string(Found.Field), std::string(Found.OldText), std::string(Found.NewText)});
            return;
        }
    }

    std::vector<TableComparison> tables_;
    std::vector<std::string> cellFields_;  // the field name of every cell difference, in order
};

// The patch that gives the open file's record the other file's texts: every
// field, or only Field.
Patch RecordCopy(const Session &Open, const RecordTexts &Other, std::optional<int> Field) {
    const std::string &table = Other.Table;
    // The open record is read again, so each change's Old text is what the file holds now.
    const RecordTexts open = ReadRecordTexts(Open, table, Other.Record);
    // Field names and layouts must agree position by position, because the texts below are paired
    // by index.
    if (open.FieldNames != Other.FieldNames || open.Layout != Other.Layout)
        throw ActionError(messages::OtherFieldsIn(table, Other.Path));
    // A negative position or one past the last field is refused before any change is built.
    if (Field && (*Field < 0 || static_cast<size_t>(*Field) >= open.Texts.size()))
        throw ActionError(messages::NoSuchField(table, std::to_string(*Field)));

    PatchTable changes;
    changes.Name = table;
    const std::string record = std::to_string(Other.Record);
    // The deleted state is copied only with a whole record; copying one value leaves it unchanged.
    if (!Field && open.Deleted != Other.Deleted) {
        PatchChange state;
        state.What = Other.Deleted ? PatchChange::Kind::Delete : PatchChange::Kind::Undelete;
        state.Record = record;
        changes.Changes.push_back(state);
    }
    for (size_t f = 0; f < open.Texts.size(); ++f) {
        // Fields whose texts already agree are left out, so a record that already matches gives an
        // empty patch.
        if ((Field && static_cast<size_t>(*Field) != f) || open.Texts[f] == Other.Texts[f]) continue;
        PatchChange cell;
        cell.Record = record;
        cell.Field = open.FieldNames[f];
        cell.Old = open.Texts[f];
        cell.New = Other.Texts[f];
        changes.Changes.push_back(cell);
    }
    Patch patch;
    // With no changes, the patch holds no table at all.
    if (!changes.Changes.empty()) patch.Tables.push_back(std::move(changes));
    return patch;
}

}  // namespace

RecordTexts ReadRecordTexts(const Session &Database, const std::string &Table, int Record) {
    const std::vector<TableInfo> tables = ReadTables(Database);
    const auto table = FindTableByText(tables, Table);
    if (!table) throw ActionError(messages::NoSuchTable(Table));
    TableRows rows(Database, *table, FullStop, CellReader::Form::Exact);
    // The record is checked against RecordCount before Read, which requires an index below it.
    if (Record < 0 || Record >= rows.RecordCount()) throw ActionError(messages::NoSuchRecord(Table, Record));
    rows.Read(Record);
    RecordTexts texts;
    texts.Path = Database.Path();
    texts.Table = Table;
    texts.Record = Record;
    texts.Deleted = rows.Deleted();
    for (size_t f = 0; f < rows.Fields().size(); ++f) {
        const FieldInfo &field = rows.Fields()[f];
        texts.FieldNames.push_back(NameText(field.Name));
        texts.Layout.emplace_back(field.Type, field.BitOffset, field.BitCount);
        texts.Texts.emplace_back(rows.Text(f));
    }
    return texts;
}

std::vector<TableComparison> CompareFiles(const FirstDatabase &Open, const Session &Other) {
    ComparisonSink sink;
    // The returned count is not needed, because the sink holds every difference.
    DiffDatabases(Open, Other, sink);

    // Cells name their field as shown; the grid knows fields by position,
    // and names reach the first field of their name.
    size_t named = 0;
    for (TableComparison &table : sink.tables_) {
        if (table.Cells.empty()) continue;
        // Positions come from the open file's table with the same shown name; try_emplace keeps
        // the first field of a repeated name.
        std::map<std::string, int> positions;
        for (const FirstDatabase::Table &read : Open.Tables())
            if (read.Shown == table.Table)
                for (const FieldInfo &field : read.Cells.Fields())
                    positions.try_emplace(NameText(field.Name), field.Index);
        for (CellDifference &cell : table.Cells) {
            // cellFields_ holds names in the order cells were added across all tables, so the
            // single running index named stays in step with each table's cells.
            const auto found = positions.find(sink.cellFields_.at(named++));
            // A name missing from the open file's fields means the two reads disagree, and it is
            // reported as the file changing during the comparison.
            if (found == positions.end()) throw ActionError(messages::ChangedWhileCompared(Open.Path()));
            cell.Field = found->second;
            cell.FieldName = found->first;
        }
    }
    return std::move(sink.tables_);
}

PatchOutcome CopyValueFrom(Session &Open, const RecordTexts &Other, int Field) {
    // The position is passed as an optional, so RecordCopy changes only that cell and leaves the
    // deleted state alone.
    return ApplyPatch(Open, RecordCopy(Open, Other, Field));
}

PatchOutcome CopyRecordFrom(Session &Open, const RecordTexts &Other) {
    return ApplyPatch(Open, RecordCopy(Open, Other, std::nullopt));
}

PatchOutcome PreviewPatchFile(const Session &Database, const std::string &PatchPath) {
    // The patch file is read and parsed first; previewing then writes nothing to Database.
    return PreviewPatch(Database, ReadPatchFile(PatchPath));
}

PatchOutcome ApplyPatchFile(Session &Database, const std::string &PatchPath) {
    return ApplyPatch(Database, ReadPatchFile(PatchPath));
}

}  // namespace zebtable
