/*
 * Changes a table's records, each call one session on the file. A call opens the file for writing,
 * checks that the table and record exist through NamedTable and NamedRecordTable, makes the
 * library call, and saves when something changed. A check or library call that fails raises
 * ActionError before Save is reached.
 */
#include "RecordCommands.h"

#include "ActionError.h"
#include "Messages.h"
#include "NameText.h"
#include "Schema.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

TableInfo NamedTable(const Session &Database, const std::string &Table) {
    const auto table = FindTable(ReadTables(Database), Table);
    if (!table) throw ActionError(messages::NoSuchTable(NameText(Table)));
    return *table;
}

TableInfo NamedRecordTable(const Session &Database, const std::string &Table, int Record) {
    TableInfo table = NamedTable(Database, Table);
    // Valid indexes run from 0 to RecordCount - 1, so with 5 records, 5 is refused.
    if (Record < 0 || Record >= table.RecordCount) throw ActionError(messages::NoSuchRecord(NameText(Table), Record));
    return table;
}

}  // namespace

int AddRecord(const std::string &Path, const std::string &Table) { return AddRecords(Path, Table, 1).front(); }

std::vector<int> AddRecords(const std::string &Path, const std::string &Table, int Count) {
    // A count below one is refused before the file is opened.
    if (Count < 1) throw ActionError("At least one record must be added.");
    Session database(Path, Session::Access::Write);
    NamedTable(database, Table);
    std::vector<int> added;
    added.reserve(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        // Grow: when every slot is in use, the table may take one more.
        const int32_t record = ZEBTableRecordAdd(database.Handle(), Table.c_str(), 1);
        if (record == ZEB_NO_RECORD) {
            throw ActionError(messages::TableCannotGrow(NameText(Table), i, Count));
        }
        added.push_back(record);
    }
    database.Save();
    return added;
}

void RemoveRecord(const std::string &Path, const std::string &Table, int Record) {
    Session database(Path, Session::Access::Write);
    NamedRecordTable(database, Table, Record);
    if (!ZEBTableRecordRemove(database.Handle(), Table.c_str(), Record))
        throw ActionError(messages::RecordNotRemoved(NameText(Table), Record));
    database.Save();
}

bool SetRecordDeleted(const std::string &Path, const std::string &Table, int Record, bool Deleted) {
    Session database(Path, Session::Access::Write);
    NamedRecordTable(database, Table, Record);
    // When the record is already in the asked state, the call returns false and does not save.
    if (ZEBTableRecordDeleted(database.Handle(), Table.c_str(), Record) == Deleted) return false;
    if (!ZEBTableRecordChangeDeleted(database.Handle(), Table.c_str(), Record, Deleted ? 0 : 1))
        throw ActionError(messages::RecordNotMarked(NameText(Table), Record, Deleted));
    database.Save();
    return true;
}

std::vector<CompactedTable> CompactDatabase(const std::string &Path) {
    Session database(Path, Session::Access::Write);
    const std::vector<TableInfo> before = ReadTables(database);
    if (!ZEBDatabaseCompact(database.Handle()))
        throw ActionError("The database " + Path + " could not be compacted.");
    const std::vector<TableInfo> after = ReadTables(database);
    std::vector<CompactedTable> changed;
    // Tables are compared by their position in the two lists. A change in the number of tables
    // counts as a change too.
    bool countsChanged = before.size() != after.size();
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const TableInfo &b = before[i], &a = after[i];
        // Only tables whose record count changed are reported, with the name and the counts before
        // and after. A change to the deleted count or the first deleted record alone is saved but
        // not reported.
        if (b.RecordCount != a.RecordCount) changed.push_back({b.Name, b.RecordCount, a.RecordCount});
        if (b.RecordCount != a.RecordCount || b.DeletedCount != a.DeletedCount || b.FirstDeleted != a.FirstDeleted)
            countsChanged = true;
    }
    // A table whose counts said it had deleted records that were not marked
    // has its counts put right too: that is a change worth saving.
    if (countsChanged) database.Save();
    return changed;
}

}  // namespace zebtable
