/*
 * Writes a batch of cell changes in two passes. Check parses every change against the table and
 * fields as the file holds them now and collects every refusal with its batch position, without
 * writing. WriteCellChanges returns those refusals untouched when there are any. Otherwise it
 * writes each change through WriteCheckedValue with a reader per field, stops with ActionError at
 * the first write that does not read back, and saves once, only when some value changed.
 */
#include "cells/CellBatch.h"

#include "cells/CellReader.h"
#include "cells/CellWrite.h"
#include "cells/InputRules.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"

namespace zebtable {
namespace {

// Inputs runs parallel to the changes, entry i belonging to change i, and the writing pass relies
// on this.
struct CheckedBatch {
    TableInfo Table;
    std::vector<FieldInfo> Fields;
    std::vector<CellInput> Inputs;
    BatchResult Result;
};

CheckedBatch Check(const Session &Database, const std::string &Table, const std::vector<CellChange> &Changes,
                   const std::string &Separator) {
    CheckedBatch batch;
    const auto table = FindTable(ReadTables(Database), Table);
    if (!table) throw ActionError(messages::NoSuchTable(NameText(Table)));
    batch.Table = *table;
    batch.Fields = ReadFields(Database, *table);
    batch.Inputs.reserve(Changes.size());
    for (size_t i = 0; i < Changes.size(); ++i) {
        const CellChange &change = Changes[i];
        CellInput input;
        // Field and record bounds are checked before parsing. A refused change still adds an
        // input, so the positions stay aligned.
        if (change.Field < 0 || static_cast<size_t>(change.Field) >= batch.Fields.size()) {
            input.State = CellInput::Refused;
            input.Reason = messages::NoSuchFieldReason;
        } else if (change.Record < 0 || change.Record >= table->RecordCount) {
            input.State = CellInput::Refused;
            input.Reason = messages::NoSuchRecordReason;
        } else {
            input = ParseTypedValue(batch.Fields[static_cast<size_t>(change.Field)], change.Text, Separator);
        }
        // Every refusal is collected, not just the first, so the caller can report them all.
        if (input.State == CellInput::Refused) batch.Result.Refused.push_back({i, input.Reason});
        batch.Inputs.push_back(std::move(input));
    }
    return batch;
}

}  // namespace

BatchResult WriteCellChanges(Session &Database, const std::string &Table, const std::vector<CellChange> &Changes,
                             const std::string &Separator) {
    CheckedBatch batch = Check(Database, Table, Changes, Separator);
    if (!batch.Result.Refused.empty()) return batch.Result;
    std::vector<CellReader> readers;
    readers.reserve(batch.Fields.size());
    // One reader per field position, each reading that field's name owner; readers are indexed by
    // change.Field below.
    for (const FieldInfo &field : batch.Fields)
        readers.emplace_back(Database, batch.Table, batch.Fields[static_cast<size_t>(field.NameOwner)], Separator);
    for (size_t i = 0; i < Changes.size(); ++i) {
        const CellChange &change = Changes[i];
        // Written by name: to the first field of the name, as every call is.
        const FieldInfo &field =
            batch.Fields[static_cast<size_t>(batch.Fields[static_cast<size_t>(change.Field)].NameOwner)];
        const CellWriteOutcome outcome = WriteCheckedValue(Database, batch.Table, field, change.Record, batch.Inputs[i],
                                                           readers[static_cast<size_t>(change.Field)], change.Text);
        // Throwing here skips Save, so the writes already made are never saved.
        if (!outcome.ReadBack)
            throw ActionError(messages::CellReadsBack(NameText(Table), change.Record, NameText(field.Name),
                                                      outcome.CellText, batch.Inputs[i].CellText));
        (outcome.Changed ? batch.Result.Written : batch.Result.Unchanged) += 1;
        batch.Result.CellTexts.push_back(outcome.CellText);
    }
    // A batch whose cells all held their values leaves the file unsaved.
    if (batch.Result.Written > 0) Database.Save();
    return batch.Result;
}

}  // namespace zebtable
