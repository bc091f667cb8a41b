/*
 * Wraps one Session so that a series of reads and writes by shown name run against it. Each call
 * looks up its table, field and record afresh from the session and raises NotFound when one is
 * missing. Writes require a writable session, are checked by the input rules with the full stop as
 * decimal separator, and set changed_. Save writes the file only while changed_ is set, then
 * clears it. SetCell goes through SetCells, which checks every value before writing any and puts
 * written cells back when one fails.
 */
#include "core/HeldSession.h"

#include <memory>

#include "cells/CellNumbers.h"
#include "cells/CellPutBack.h"
#include "cells/CellReader.h"
#include "cells/CellWrite.h"
#include "cells/InputRules.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "expressions/UpdateReport.h"
#include "records/RecordChange.h"
#include "zebcore.h"

namespace zebtable {

HeldSession::HeldSession(std::string Path, Session::Access Mode) : session_(std::move(Path), Mode) {}

std::vector<TableInfo> HeldSession::Tables() const { return ReadTables(session_); }

// Re-reads every table on each call, so a lookup sees records added or removed earlier in the
// session.
TableInfo HeldSession::Table(std::string_view Name) const {
    const auto table = FindTableByText(Tables(), Name);
    if (!table) throw NotFound(NotFound::What::Table, messages::NoSuchTable(Name));
    return *table;
}

std::vector<FieldInfo> HeldSession::Fields(std::string_view Table) const {
    return ReadFields(session_, this->Table(Table));
}

FieldInfo HeldSession::Field(std::string_view Table, std::string_view Field) const {
    const std::vector<FieldInfo> fields = Fields(Table);
    const FieldInfo *field = FindFieldByText(fields, Field);
    if (!field) throw NotFound(NotFound::What::Field, messages::NoSuchField(Table, Field));
    return *field;
}

// Accepts 0 up to RecordCount minus 1: a table of 5 records takes 0 to 4, and 5 raises NotFound
// for a record.
TableInfo HeldSession::RecordTable(std::string_view Table, int Record) const {
    TableInfo table = this->Table(Table);
    if (Record < 0 || Record >= table.RecordCount)
        throw NotFound(NotFound::What::Record, messages::NoSuchRecord(Table, Record));
    return table;
}

std::string HeldSession::CellText(std::string_view Table, std::string_view Field, int Record) const {
    const TableInfo table = RecordTable(Table, Record);
    CellReader reader(session_, table, this->Field(Table, Field), FullStop);
    return reader.Text(Record);
}

CellValue HeldSession::Value(std::string_view Table, std::string_view Field, int Record) const {
    const TableInfo table = RecordTable(Table, Record);
    const FieldInfo field = this->Field(Table, Field);
    CellReader reader(session_, table, field, FullStop, CellReader::Form::Exact);
    return ValueOfCellText(field.Kind, reader.Text(Record));
}

bool HeldSession::IsDeleted(std::string_view Table, int Record) const {
    const TableInfo table = RecordTable(Table, Record);
    return ZEBTableRecordDeleted(session_.Handle(), table.Name.c_str(), Record);
}

void HeldSession::RequireWritable() const {
    if (!Writable()) throw ActionError(messages::OpenedReadOnly(Path()));
}

// The returned text is read back through CellText, so it is the grid's form of the stored value
// rather than Text as typed.
std::string HeldSession::SetCell(std::string_view Table, std::string_view Field, int Record, std::string_view Text) {
    SetCells(Table, {{Record, std::string(Field), std::string(Text)}});
    return CellText(Table, Field, Record);
}

size_t HeldSession::SetCells(std::string_view Table, const std::vector<NamedCellChange> &Changes) {
    RequireWritable();
    const TableInfo table = this->Table(Table);
    const std::vector<FieldInfo> fields = ReadFields(session_, table);

    // Every value checked before any is written.
    std::vector<const FieldInfo *> targets;
    std::vector<CellInput> inputs;
    std::string refusals;
    // An unknown field raises at once. Out-of-range records and refused values are gathered
    // instead, one line each, so the CellRefused lists every one.
    for (const NamedCellChange &change : Changes) {
        const FieldInfo *field = FindFieldByText(fields, change.Field);
        CellInput input;
        if (!field) throw NotFound(NotFound::What::Field, messages::NoSuchField(Table, change.Field));
        if (change.Record < 0 || change.Record >= table.RecordCount) {
            input.State = CellInput::Refused;
            input.Reason = messages::NoSuchRecordReason;
        } else {
            input = ParseTypedValue(*field, change.Text, FullStop);  // a script types no further keys
        }
        if (input.State == CellInput::Refused)
            refusals += (refusals.empty() ? "" : "\n") + messages::CellPlace(Table, change.Record, change.Field) +
                        ": " + input.Reason;
        // targets and inputs stay in step with Changes, so index i serves change i in the write
        // loop.
        targets.push_back(field);
        inputs.push_back(std::move(input));
    }
    if (!refusals.empty()) throw CellRefused(refusals);

    // Indexed by field index and filled lazily: one reader per field written, shared by every
    // change to that field.
    std::vector<std::unique_ptr<CellReader>> readers(fields.size());
    // Every cell of the change put back as it was when one fails: all or
    // nothing.
    CellPutBack written(session_, table);
    size_t changed = 0;
    for (size_t i = 0; i < Changes.size(); ++i) {
        const FieldInfo &field = *targets[i];
        auto &reader = readers[static_cast<size_t>(field.Index)];
        if (!reader) reader = std::make_unique<CellReader>(session_, table, field, FullStop, CellReader::Form::Exact);
        const int record = Changes[i].Record;
        // Noted before the write, so PutBack restores this cell too when the write throws
        // part-way.
        written.Note(field, record);
        CellWriteOutcome outcome;
        try {
            outcome = WriteCheckedValue(session_, table, field, record, inputs[i], *reader, Changes[i].Text);
        } catch (const ActionError &) {
            written.PutBack();  // a write refused as it was made
            throw;
        }
        // The stored value did not read back as the checked text. Every cell written so far is put
        // back, and the refusal names what the field holds against what was expected.
        if (!outcome.ReadBack) {
            written.PutBack();
            throw CellRefused(messages::CellPlace(Table, record, Changes[i].Field) + ": " +
                              messages::FieldReadsBack(outcome.CellText, inputs[i].CellText));
        }
        if (outcome.Changed) ++changed;
    }
    // Set only when some value really differed, so writing the values a cell already holds leaves
    // Save with nothing to do.
    if (changed > 0) changed_ = true;
    return changed;
}

int HeldSession::AddRecord(std::string_view Table) {
    RequireWritable();
    // Changes only what the session holds in memory. The file is untouched until Save.
    const int record = AddRecordUnsaved(session_, this->Table(Table));
    changed_ = true;
    return record;
}

void HeldSession::RemoveRecord(std::string_view Table, int Record) {
    RequireWritable();
    RemoveRecordUnsaved(session_, RecordTable(Table, Record), Record);
    changed_ = true;
}

bool HeldSession::SetRecordDeleted(std::string_view Table, int Record, bool Deleted) {
    RequireWritable();
    // False means the record already had that state, and changed_ is left as it was.
    if (!SetRecordDeletedUnsaved(session_, RecordTable(Table, Record), Record, Deleted)) return false;
    changed_ = true;
    return true;
}

bool HeldSession::Save() {
    // Checked before writability, so a read-only session with nothing changed returns false
    // instead of raising. When session_.Save raises, changed_ stays set, so the changes can be
    // saved again.
    if (!changed_) return false;
    RequireWritable();
    session_.Save();
    changed_ = false;
    return true;
}

size_t HeldSession::Update(const UpdateRequest &Request) {
    RequireWritable();
    const UpdateOutcome outcome = WriteUpdate(session_, Request, std::string(FullStop));
    const UpdatePlan &plan = outcome.Plan;
    if (plan.Refused()) {
        std::string lines;
        for (const UpdateRefusal &refusal : plan.Refusals)
            lines += (refusal.Field.empty()
                          ? "table " + plan.Table + ", record " + std::to_string(refusal.Record) + ", where"
                          : messages::CellPlace(plan.Table, refusal.Record, refusal.Field)) +
                     ": " + refusal.Reason + "\n";
        if (const std::string more = UnlistedUpdateRefusalsLine(plan); !more.empty()) lines += more + "\n";
        throw CellRefused(lines + UpdateNothingWrittenLine(plan));
    }
    // Or-ed in, so an update that wrote nothing does not clear an earlier unsaved change.
    changed_ |= outcome.Written;
    return plan.Changes.size();
}

std::vector<int32_t> HeldSession::RecordsWhere(const UpdateRequest &Request) const {
    return zebtable::RecordsWhere(session_, Request, std::string(FullStop));
}

}  // namespace zebtable
