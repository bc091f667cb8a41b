/*
 * Turns typed text into at most one checked cell write. EditWithoutFile settles empty, unfinished
 * and refused text without a session. EditCell first looks up the table, record and field again in
 * the session's file, then re-parses the text only when the file's field reads text differently
 * from the caller's. It then writes through WriteCheckedValue, compares what reads back and saves
 * only when the value changed. The text overload parses first and then delegates to the CellInput
 * overload.
 */
#include "cells/CellEdit.h"

#include <vector>

#include "cells/CellReader.h"
#include "cells/CellWrite.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"

namespace zebtable {
namespace {

// CellBits is always left empty here; only EditCell fills it in.
EditResult Result(EditResult::Status State, std::string CellText = {}, std::string Reason = {}) {
    return {State, std::move(CellText), std::nullopt, std::move(Reason)};
}

}  // namespace

std::optional<EditResult> EditWithoutFile(const CellInput &Typed) {
    // Waiting carries no reason, so a front end says nothing.
    if (Typed.State == CellInput::Empty || Typed.State == CellInput::Unfinished) return Result(EditResult::Waiting);
    if (Typed.State == CellInput::Refused) return Result(EditResult::Refused, {}, Typed.Reason);
    // No result means the input was Accepted and needs the file.
    return std::nullopt;
}

EditResult EditCell(Session &Database, const CellAddress &Cell, const FieldInfo &Field, std::string_view Text,
                    std::string_view Separator) {
    return EditCell(Database, Cell, Field, ParseCellInput(Field, Text, Separator), Text, Separator);
}

EditResult EditCell(Session &Database, const CellAddress &Cell, const FieldInfo &Field, const CellInput &Typed,
                    std::string_view Text, std::string_view Separator) {
    if (std::optional<EditResult> early = EditWithoutFile(Typed)) return std::move(*early);

    // The file as it is now, which another program may have changed since
    // the caller read it.
    const auto table = FindTable(ReadTables(Database), Cell.Table);
    if (!table) throw ActionError(messages::NoSuchTable(NameText(Cell.Table)));
    if (Cell.Record < 0 || Cell.Record >= table->RecordCount)
        throw ActionError(messages::NoSuchRecord(NameText(Cell.Table), Cell.Record));
    const std::vector<FieldInfo> fields = ReadFields(Database, *table);
    if (Cell.Field < 0 || static_cast<size_t>(Cell.Field) >= fields.size())
        throw ActionError(messages::NoSuchField(NameText(Cell.Table), std::to_string(Cell.Field)));
    // The value calls by name reach the first field of the name.
    const FieldInfo &field = fields[static_cast<size_t>(fields[static_cast<size_t>(Cell.Field)].NameOwner)];
    std::optional<CellInput> reread;
    // When the file's field reads text as the caller's does, the caller's parse is reused.
    if (!ReadsTextAlike(field, Field)) reread = ParseCellInput(field, Text, Separator);
    const CellInput &input = reread ? *reread : Typed;
    // A re-parse that ends empty or unfinished is reported as Refused, not Waiting.
    if (input.State != CellInput::Accepted) return Result(EditResult::Refused, {}, input.Reason);

    CellReader reader(Database, *table, field, std::string(Separator));
    CellWriteOutcome outcome = WriteCheckedValue(Database, *table, field, Cell.Record, input, reader, Text);
    if (!outcome.ReadBack) {
        // Not saved: closing the database drops the write.
        return Result(EditResult::Refused, {}, messages::FieldReadsBack(outcome.CellText, input.CellText));
    }
    EditResult result =
        Result(outcome.Changed ? EditResult::Written : EditResult::Unchanged, std::move(outcome.CellText));
    // Only for fields kept as values: one value is read for this record and its first entry
    // becomes CellBits.
    if (reader.ReadsValues()) {
        std::vector<uint32_t> value;
        reader.AppendValues(Cell.Record, 1, value);
        result.CellBits = value.front();
    }
    // An Unchanged edit returns without saving, so the file's bytes stay as they were.
    if (outcome.Changed) Database.Save();
    return result;
}

}  // namespace zebtable
