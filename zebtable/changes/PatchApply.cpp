/*
 * Checks a patch against a session's file and, when every change fits, writes it. CheckPatch runs
 * one TableChecker per named table. Each checker resolves a change's record by number or key and
 * rejects changes that disagree with the file or with earlier changes of the patch. It collects
 * the rest into a TablePlan and lists every change and conflict in the PatchOutcome. PreviewPatch
 * stops there, while ApplyPatch writes the plans with TableWriter and saves once, only when there
 * is no conflict and at least one change.
 */
#include "changes/PatchApply.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_map>

#include "cells/CellNumbers.h"
#include "cells/CellReader.h"
#include "cells/CellWrite.h"
#include "cells/InputRules.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "records/RecordChange.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The machine formats' decimal separator, whatever the locale.

// A cell's text as typed: the empty string shows as an empty cell, which
// typed is no value; "$00" types it.
std::string TypedText(const FieldInfo &Field, const std::string &Text) {
    return Field.Kind == FieldKind::Text && Text.empty() ? "$00" : Text;
}

struct PlannedValue {
    int Field = 0;  // the field calls by its name reach
    int Record = 0;
    CellInput Input;
};

struct PlannedAdd {
    // The record number the add must land on; the writer throws if the library gives another.
    int Number = 0;
    bool Deleted = false;
    std::vector<PlannedValue> Values;  // Record unused
};

// What one table's changes do, once every one has been checked.
struct TablePlan {
    TableInfo Table;
    std::vector<FieldInfo> Fields;
    std::vector<PlannedValue> Cells;
    // Holds at most one entry per record, since the checker allows one state change each.
    std::vector<std::pair<int, bool>> DeletedStates;  // record, deleted
    // Record numbers in the file as checked, before any removal, in patch order.
    std::vector<int> Removed;
    std::vector<PlannedAdd> Added;
};

class TableChecker {
  public:
    TableChecker(const Session &Database, const TableInfo &Table, const PatchTable &Changes, PatchOutcome &Outcome)
        : database_(Database), changes_(Changes), outcome_(Outcome) {
        plan_.Table = Table;
        plan_.Fields = ReadFields(Database, Table);
        // One slot per field index; readers are made on first use.
        readers_.resize(plan_.Fields.size());
    }

    // False, with the conflict reported, when the key field is missing.
    bool ReadKeys() {
        if (!changes_.Key) return true;
        const FieldInfo *key = FindFieldByText(plan_.Fields, *changes_.Key);
        if (!key) {
            Conflict(changes_.Line, "table " + changes_.Name, messages::PatchNoSuchField(*changes_.Key));
            return false;
        }
        CellReader &reader = Reader(key->Index);
        // Every record's key text is read once, so byKey_ resolves names without reading again.
        // For example, texts A, B, A map A to -1 and B to 1.
        for (int record = 0; record < plan_.Table.RecordCount; ++record) {
            const auto [at, fresh] = byKey_.emplace(reader.Text(record), record);
            if (!fresh) at->second = -1;  // held by two records: names neither
        }
        return true;
    }

    void Check(const PatchChange &Change) {
        const std::string what = DescribeChange(changes_, Change);
        if (Change.What == PatchChange::Kind::Add) return CheckAdd(Change, what);
        std::string reason;
        // Numbers and keys name records of the file as it stands, before any remove in this patch.
        const int record = Resolve(Change.Record, reason);
        if (record < 0) return Conflict(Change.Line, what, reason);
        const char *table = plan_.Table.Name.c_str();
        // Any change after a remove of the same record conflicts and cites the remove's line.
        if (const auto removed = removedAt_.find(record); removed != removedAt_.end())
            return Conflict(Change.Line, what, messages::PatchRecordRemoved(Where(removed->second)));
        switch (Change.What) {
        case PatchChange::Kind::Cell: {
            const FieldInfo *field = FindFieldByText(plan_.Fields, Change.Field);
            if (!field) return Conflict(Change.Line, what, messages::PatchNoSuchField(Change.Field));
            const auto [earlier, fresh] = cellAt_.emplace(std::to_string(record) + '\t' + std::to_string(field->Index),
                                                          std::make_pair(Change.Line, Change.New));
            // When the same cell is given again, a different new text conflicts, and the same text
            // is skipped without being listed twice.
            if (!fresh && earlier->second.second != Change.New)
                return Conflict(Change.Line, what,
                                messages::PatchCellGiven(Shown(earlier->second.second), Where(earlier->second.first)));
            if (!fresh) return;  // the same change again
            const std::string now = Reader(field->Index).Text(record);
            // Old must match the file's current text as this field's reader gives it.
            if (now != Change.Old) return Conflict(Change.Line, what, messages::PatchFileHolds(Shown(now)));
            PlannedValue value{field->Index, record, Parse(*field, Change.New)};
            if (value.Input.State != CellInput::Accepted)
                return Conflict(Change.Line, what, messages::PatchRefused(value.Input.Reason));
            plan_.Cells.push_back(std::move(value));
            // emplace keeps the first line that touched the record, which a later remove cites.
            touchedAt_.emplace(record, Change.Line);
            break;
        }
        case PatchChange::Kind::Delete:
        case PatchChange::Kind::Undelete: {
            const bool deleted = Change.What == PatchChange::Kind::Delete;
            // One state change per record. The entry is kept even when the change is refused just
            // below, so a second one still conflicts.
            const auto [earlier, fresh] = stateAt_.emplace(record, Change.Line);
            if (!fresh) return Conflict(Change.Line, what, messages::PatchStateChanged(Where(earlier->second)));
            touchedAt_.emplace(record, Change.Line);
            // Asking for the state the record already has is a conflict, not a no-op.
            if (ZEBTableRecordDeleted(database_.Handle(), table, record) == deleted)
                return Conflict(Change.Line, what, messages::PatchStateAlready(deleted));
            plan_.DeletedStates.emplace_back(record, deleted);
            break;
        }
        case PatchChange::Kind::Remove:
            // A remove after a change to the same record conflicts here. A change after a remove
            // is caught above, so the two conflict in either order.
            if (const auto touched = touchedAt_.find(record); touched != touchedAt_.end())
                return Conflict(Change.Line, what, messages::PatchRecordChanged(Where(touched->second)));
            removedAt_.emplace(record, Change.Line);
            plan_.Removed.push_back(record);
            break;
        case PatchChange::Kind::Add: break;
        }
        // Only changes that passed every check are listed.
        outcome_.Changes.push_back(Listed(Change.Line, what));
    }

    TablePlan Take() { return std::move(plan_); }

  private:
    CellReader &Reader(int Field) {
        auto &reader = readers_[static_cast<size_t>(Field)];
        // Cells are read in Exact form through the field at this field's NameOwner index, while
        // the reader is cached under Field itself.
        const FieldInfo &owner = plan_.Fields[static_cast<size_t>(plan_.Fields[static_cast<size_t>(Field)].NameOwner)];
        if (!reader)
            reader = std::make_unique<CellReader>(database_, plan_.Table, owner, FullStop, CellReader::Form::Exact);
        return *reader;
    }

    static std::string Shown(const std::string &Text) { return messages::PatchShown(Text); }

    CellInput Parse(const FieldInfo &Field, const std::string &Text) const {
        // Parsed with FullStop after TypedText; callers plan only an Accepted result.
        return ParseTypedValue(Field, TypedText(Field, Text), FullStop);
    }

    // The record a change names, or -1 with the reason.
    int Resolve(const std::string &Name, std::string &Reason) const {
        if (changes_.Key) {
            const auto found = byKey_.find(Name);
            // Both an unknown key and a key held by two records return -1, each with its own
            // reason.
            if (found == byKey_.end()) Reason = messages::PatchNoKeyHolder(*changes_.Key, Name);
            else if (found->second < 0) Reason = messages::PatchTwoKeyHolders(*changes_.Key, Name);
            return found == byKey_.end() ? -1 : found->second;
        }
        int record = -1;
        const auto [end, error] = std::from_chars(Name.data(), Name.data() + Name.size(), record);
        // The whole text must be a non-negative decimal: "3x" stops early and "-1" is below zero.
        if (error != std::errc() || end != Name.data() + Name.size() || record < 0) {
            Reason = "\"" + Name + "\" is no record number";
            return -1;
        }
        // With 12 records, "12" is refused and "11" is the last number that resolves.
        if (record >= plan_.Table.RecordCount) {
            Reason = messages::PatchRecordCount(plan_.Table.RecordCount);
            return -1;
        }
        return record;
    }

    void CheckAdd(const PatchChange &Change, const std::string &What) {
        // Records are removed first, then added at the end of the table.
        PlannedAdd add;
        add.Deleted = Change.Deleted;
        // The writer removes before it adds, so each add lands after the remaining records and the
        // earlier adds. With 10 records, 2 removes and 1 add checked so far, the next add is 9.
        add.Number =
            plan_.Table.RecordCount - static_cast<int>(plan_.Removed.size()) + static_cast<int>(plan_.Added.size());
        // A numbered add must carry exactly that number; a keyed add is placed by count alone.
        if (!changes_.Key && Change.Record != std::to_string(add.Number))
            return Conflict(Change.Line, What, messages::PatchAddedWouldBe(add.Number));
        std::unordered_map<int, size_t> given;  // field -> line
        bool refused = false;
        for (const PatchValue &value : Change.Values) {
            const FieldInfo *field = FindFieldByText(plan_.Fields, value.Field);
            const std::string where = What + ", field " + value.Field + ": " + value.Text;
            // An unknown field or a refused value ends the check of this add at once.
            if (!field) return Conflict(value.Line, where, messages::PatchNoSuchField(value.Field));
            // A field given twice is reported, the other values are still checked, and then the
            // whole add is refused.
            if (const auto [earlier, fresh] = given.emplace(field->Index, value.Line); !fresh) {
                Conflict(value.Line, where, messages::PatchFieldGiven(Where(earlier->second)));
                refused = true;
                continue;
            }
            PlannedValue planned{field->Index, 0, Parse(*field, value.Text)};
            if (planned.Input.State != CellInput::Accepted)
                return Conflict(value.Line, where, messages::PatchRefused(planned.Input.Reason));
            add.Values.push_back(std::move(planned));
        }
        // A refused add goes into no plan, so the next add's number is computed without it.
        if (refused) return;
        plan_.Added.push_back(std::move(add));
        outcome_.Changes.push_back(Listed(Change.Line, What));
    }

    // Where an earlier change of the patch stands.
    static std::string Where(size_t Line) { return messages::PatchWhere(Line); }

    static std::string Listed(size_t Line, const std::string &What) {
        return Line ? "line " + std::to_string(Line) + ": " + What : What;
    }

    void Conflict(size_t Line, std::string What, std::string Reason) {
        outcome_.Conflicts.push_back({Line, std::move(What), std::move(Reason)});
    }

    const Session &database_;
    const PatchTable &changes_;
    PatchOutcome &outcome_;
    TablePlan plan_;
    std::vector<std::unique_ptr<CellReader>> readers_;
    // Key text to record, or -1 when two records hold it.
    std::unordered_map<std::string, int> byKey_;
    // What the patch does to each record so far, by the line that does it:
    // two changes that cannot both hold are a conflict.
    std::unordered_map<std::string, std::pair<size_t, std::string>> cellAt_;  // record \t field -> line, new text
    // Record to the first line that changed its state, removed it or touched it.
    std::unordered_map<int, size_t> stateAt_, removedAt_, touchedAt_;
};

class TableWriter {
  public:
    TableWriter(Session &Database, TablePlan &Plan) : database_(Database), plan_(Plan) {
        readers_.resize(plan_.Fields.size());
    }

    void Write() {
        // Records still hold their checked numbers here, so cells and states are written before
        // any remove shifts them.
        for (const PlannedValue &value : plan_.Cells) Set(value, value.Record);
        for (const auto &[record, deleted] : plan_.DeletedStates) MarkDeleted(record, deleted);
        // From the last record down, so that each number still names the
        // record the patch meant.
        std::sort(plan_.Removed.rbegin(), plan_.Removed.rend());
        for (const int record : plan_.Removed) RemoveRecordUnsaved(database_, plan_.Table, record);
        if (!plan_.Added.empty()) AddRecords();
    }

  private:
    CellReader &Reader(int Field) {
        auto &reader = readers_[static_cast<size_t>(Field)];
        // Unlike the checker's, this reader uses the field itself and the default form.
        if (!reader)
            reader = std::make_unique<CellReader>(database_, plan_.Table, plan_.Fields[static_cast<size_t>(Field)],
                                                  FullStop);
        return *reader;
    }

    void Set(const PlannedValue &Value, int Record) {
        const FieldInfo &field = plan_.Fields[static_cast<size_t>(Value.Field)];
        const CellWriteOutcome outcome =
            WriteCheckedValue(database_, plan_.Table, field, Record, Value.Input, Reader(Value.Field));
        // A value that does not read back as parsed throws, which skips the save in ApplyPatch.
        if (!outcome.ReadBack)
            throw ActionError(messages::CellReadsBack(NameText(plan_.Table.Name), Record, NameText(field.Name),
                                                      outcome.CellText, Value.Input.CellText));
    }

    void MarkDeleted(int Record, bool Deleted) { SetRecordDeletedUnsaved(database_, plan_.Table, Record, Deleted); }

    std::vector<int> DeletedRecords() {
        std::vector<int> deleted;
        // Properties are read after the removes, so the count and numbers are the table's current
        // ones.
        const int32_t count = ZEBDatabaseGetTableCount(database_.Handle());
        TableProperties properties{};
        if (plan_.Table.Index >= count || !ZEBTableGetProperties(database_.Handle(), plan_.Table.Index, &properties))
            throw ActionError(messages::TableNotRead(NameText(plan_.Table.Name)));
        // With no deleted records, no scan is needed.
        if (properties.DeletedCount == 0) return deleted;
        for (int record = 0; record < properties.RecordCount; ++record)
            if (ZEBTableRecordDeleted(database_.Handle(), plan_.Table.Name.c_str(), record)) deleted.push_back(record);
        return deleted;
    }

    // The library reuses a deleted record for an added one; the patch adds
    // at the end. The deleted records are made live for the adds and marked
    // deleted again after, with the values they kept.
    void AddRecords() {
        const std::vector<int> deleted = DeletedRecords();
        for (const int record : deleted) MarkDeleted(record, false);
        // An added record marked deleted at once would be reused by the next
        // add: they are marked after the last one.
        std::vector<int> addedDeleted;
        for (const PlannedAdd &add : plan_.Added) {
            const int record = AddRecordUnsaved(database_, plan_.Table);
            // The add must land exactly where CheckAdd planned it, or the write throws before more
            // is written.
            if (record != add.Number)
                throw ActionError(messages::RecordNotAdded(NameText(plan_.Table.Name), add.Number));
            for (const PlannedValue &value : add.Values) Set(value, record);
            if (add.Deleted) addedDeleted.push_back(record);
        }
        // Added records are marked first, then the records that were deleted before the adds get
        // their deleted mark back.
        for (const int record : addedDeleted) MarkDeleted(record, true);
        for (const int record : deleted) MarkDeleted(record, true);
    }

    Session &database_;
    TablePlan &plan_;
    std::vector<std::unique_ptr<CellReader>> readers_;
};

}  // namespace

namespace {

// Checks every change against the file as Database holds it: the plans of
// the tables whose changes all fit, and in Outcome every change and every
// conflict.
std::vector<TablePlan> CheckPatch(const Session &Database, const Patch &Changes, PatchOutcome &Outcome) {
    const std::vector<TableInfo> tables = ReadTables(Database);
    std::vector<TablePlan> plans;
    for (const PatchTable &changes : Changes.Tables) {
        // A table the file lacks is one conflict, and none of its changes is checked.
        const auto table = FindTableByText(tables, changes.Name);
        if (!table) {
            Outcome.Conflicts.push_back(
                {changes.Line, "table " + changes.Name, std::string(messages::PatchNoSuchTable)});
            continue;
        }
        TableChecker checker(Database, *table, changes, Outcome);
        // A missing key field skips the table, and its conflict already stops ApplyPatch.
        if (!checker.ReadKeys()) continue;
        for (const PatchChange &change : changes.Changes) checker.Check(change);
        // Plans are kept even for tables with conflicts, because ApplyPatch writes none of them
        // once any conflict is found.
        plans.push_back(checker.Take());
    }
    return plans;
}

}  // namespace

PatchOutcome PreviewPatch(const Session &Database, const Patch &Changes) {
    PatchOutcome outcome;
    // The plans are dropped, so a preview only reports.
    CheckPatch(Database, Changes, outcome);
    return outcome;
}

PatchOutcome ApplyPatch(Session &Database, const Patch &Changes) {
    PatchOutcome outcome;
    std::vector<TablePlan> plans = CheckPatch(Database, Changes, outcome);
    // Nothing is written when any change conflicts or none was listed, and Saved stays false.
    if (!outcome.Conflicts.empty() || outcome.Changes.empty()) return outcome;
    for (TablePlan &plan : plans) TableWriter(Database, plan).Write();
    // One save covers all tables, after every write has succeeded.
    Database.Save();
    outcome.Saved = true;
    return outcome;
}

}  // namespace zebtable
