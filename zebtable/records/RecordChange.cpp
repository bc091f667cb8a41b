#include "records/RecordChange.h"

#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The record is one of the table's now: earlier changes of the same action
// may have added or removed records since the table was read.
void RequireRecord(const Session &Database, const TableInfo &Table, int Record) {
    if (Record < 0 || Record >= CurrentRecordCount(Database, Table))
        throw ActionError(messages::NoSuchRecord(NameText(Table.Name), Record));
}

}  // namespace

int CurrentRecordCount(const Session &Database, const TableInfo &Table) {
    TableProperties properties{};
    if (Table.Index < 0 || Table.Index >= ZEBDatabaseGetTableCount(Database.Handle()) ||
        !ZEBTableGetProperties(Database.Handle(), Table.Index, &properties))
        throw ActionError(messages::TableNotRead(NameText(Table.Name)));
    return properties.RecordCount;
}

std::optional<int> AddRecordIfRoom(Session &Database, const TableInfo &Table) {
    // Grow: when every slot is in use, the table may take one more.
    const int32_t record = ZEBTableRecordAdd(Database.WriteHandle(), Table.Name.c_str(), 1);
    if (record == ZEB_NO_RECORD) return std::nullopt;
    return record;
}

int AddRecordUnsaved(Session &Database, const TableInfo &Table) {
    const std::optional<int> record = AddRecordIfRoom(Database, Table);
    if (!record) throw ActionError(messages::TableCannotGrow(NameText(Table.Name)));
    return *record;
}

void RemoveRecordUnsaved(Session &Database, const TableInfo &Table, int Record) {
    RequireRecord(Database, Table, Record);
    if (!ZEBTableRecordRemove(Database.WriteHandle(), Table.Name.c_str(), Record))
        throw ActionError(messages::RecordNotRemoved(NameText(Table.Name), Record));
}

bool SetRecordDeletedUnsaved(Session &Database, const TableInfo &Table, int Record, bool Deleted) {
    RequireRecord(Database, Table, Record);
    if (ZEBTableRecordDeleted(Database.Handle(), Table.Name.c_str(), Record) == Deleted) return false;
    if (!ZEBTableRecordChangeDeleted(Database.WriteHandle(), Table.Name.c_str(), Record, Deleted ? 0 : 1))
        throw ActionError(messages::RecordNotMarked(NameText(Table.Name), Record, Deleted));
    return true;
}

}  // namespace zebtable
