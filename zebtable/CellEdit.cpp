/*
 * Carries out one cell edit as a single action that opens the file, writes, verifies and saves.
 * EditCell first checks the typed text against the caller's copy of the field, so empty,
 * unfinished or refused text returns without opening the file. Only then does it open a Session,
 * look up the table, record and field again in the file, and write through the set call of the
 * field's kind. It reads the value back with CellReader and compares the record's raw bytes from
 * before and after the write. Those bytes decide between Unchanged and Written, and only Written
 * calls Save.
 */
#include "CellEdit.h"

#include <vector>

#include "ActionError.h"
#include "CellReader.h"
#include "Messages.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// Fills an EditResult in field order; Waiting and Refused results leave CellText empty.
EditResult Result(EditResult::Status State, std::string CellText = {}, std::string Reason = {}) {
    return {State, std::move(CellText), std::move(Reason)};
}

// The first call, with no buffer, gives the size, and the second copies that many bytes; a size of
// zero or below gives an empty vector.
std::vector<uint8_t> RecordBytes(const Session &Database, const std::string &Table, int Record) {
    const int32_t size = ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, nullptr, 0);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, bytes.data(), size);
    return bytes;
}

// Every kind other than Text and Float is written as an integer, through IntegerArgument.
void Write(const Session &Database, const std::string &Table, const FieldInfo &Field, int Record, const CellInput &Input) {
    const int32_t handle = Database.Handle();
    switch (Field.Kind) {
    case FieldKind::Text:
        ZEBFieldSetValueAsString(handle, Table.c_str(), Field.Name.c_str(), Record, Input.Bytes.c_str());
        break;
    case FieldKind::Float:
        ZEBFieldSetValueAsFloat(handle, Table.c_str(), Field.Name.c_str(), Record, Input.FloatValue);
        break;
    default:
        ZEBFieldSetValueAsInteger(handle, Table.c_str(), Field.Name.c_str(), Record, Input.IntegerArgument);
        break;
    }
}

}  // namespace

EditResult EditCell(const std::string &Path, const CellAddress &Cell, const FieldInfo &Field, std::string_view Text,
                    std::string_view Separator) {
    const CellInput typed = ParseCellInput(Field, Text, Separator);
    if (typed.State == CellInput::Empty || typed.State == CellInput::Unfinished) return Result(EditResult::Waiting);
    if (typed.State == CellInput::Refused) return Result(EditResult::Refused, {}, typed.Reason);

    Session database(Path);
    // The file as it is now, which another program may have changed since
    // the caller read it.
    const auto table = FindTable(ReadTables(database), Cell.Table);
    if (!table) throw ActionError(messages::NoSuchTable(Cell.Table));
    if (Cell.Record < 0 || Cell.Record >= table->RecordCount) throw ActionError(messages::NoSuchRecord(Cell.Table, Cell.Record));
    const std::vector<FieldInfo> fields = ReadFields(database, *table);
    if (Cell.Field < 0 || static_cast<size_t>(Cell.Field) >= fields.size())
        throw ActionError("Table " + Cell.Table + " has no field " + std::to_string(Cell.Field) + ".");
    // The value calls by name reach the first field of the name.
    const FieldInfo &field = fields[static_cast<size_t>(fields[static_cast<size_t>(Cell.Field)].NameOwner)];
    // Parsed again against the field as the file holds it now, since its kind or width may differ
    // from the caller's copy; text accepted by the first parse may be refused here.
    const CellInput input = ParseCellInput(field, Text, Separator);
    if (input.State != CellInput::Accepted) return Result(EditResult::Refused, {}, input.Reason);

    const std::vector<uint8_t> before = RecordBytes(database, table->Name, Cell.Record);
    Write(database, table->Name, field, Cell.Record, input);
    std::string shown = CellReader(database, *table, field, std::string(Separator)).Text(Cell.Record);
    if (shown != input.CellText) {
        // Not saved: closing the database drops the write.
        return Result(EditResult::Refused, {}, "the field reads back " + shown + ", not " + input.CellText);
    }
    // Equal bytes mean the field already held this value, so Save is never called and the file
    // stays as it was.
    if (RecordBytes(database, table->Name, Cell.Record) == before) return Result(EditResult::Unchanged, std::move(shown));
    database.Save();
    return Result(EditResult::Written, std::move(shown));
}

}  // namespace zebtable
