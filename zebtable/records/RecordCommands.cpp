/*
 * Runs each record command as one action on a write session: find the table by name, make the
 * change through the shared record-change calls, then save once. A thrown ActionError skips Save,
 * so a refused change, or a multi-record add that fails partway, saves nothing. Compaction reads
 * the table list before and after the library's compact and compares the two to decide what to
 * report and whether to save.
 */
#include "records/RecordCommands.h"

#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "records/RecordChange.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// A name the session's table list lacks raises NoSuchTable before any change is made.
TableInfo NamedTable(const Session &Database, const std::string &Table) {
    const auto table = FindTable(ReadTables(Database), Table);
    if (!table) throw ActionError(messages::NoSuchTable(NameText(Table)));
    return *table;
}

}  // namespace

// A single add goes through AddRecords, so it shares the count check, the growth error and the
// single save.
int AddRecord(Session &Database, const std::string &Table) { return AddRecords(Database, Table, 1).front(); }

std::vector<int> AddRecords(Session &Database, const std::string &Table, int Count) {
    // A count of zero or less is refused before the table is even looked up.
    if (Count < 1) throw ActionError(std::string(messages::NoRecordsToAdd));
    const TableInfo table = NamedTable(Database, Table);
    std::vector<int> added;
    added.reserve(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        const std::optional<int> record = AddRecordIfRoom(Database, table);
        // The message carries how many records were added (i) out of Count. Records added before
        // the failure stay in the unsaved session.
        if (!record) throw ActionError(messages::TableCannotGrow(NameText(Table), i, Count));
        added.push_back(*record);
    }
    Database.Save();
    return added;
}

void RemoveRecord(Session &Database, const std::string &Table, int Record) {
    RemoveRecordUnsaved(Database, NamedTable(Database, Table), Record);
    Database.Save();
}

bool SetRecordDeleted(Session &Database, const std::string &Table, int Record, bool Deleted) {
    if (!SetRecordDeletedUnsaved(Database, NamedTable(Database, Table), Record, Deleted)) return false;
    Database.Save();
    return true;
}

std::vector<CompactedTable> CompactDatabase(Session &Database) {
    const std::vector<TableInfo> before = ReadTables(Database);
    if (!ZEBDatabaseCompact(Database.WriteHandle())) throw ActionError(messages::NotCompacted(Database.Path()));
    const std::vector<TableInfo> after = ReadTables(Database);
    std::vector<CompactedTable> changed;
    // Tables are matched by list position. A different number of tables counts as a change on its
    // own, since only the shared positions are compared.
    bool countsChanged = before.size() != after.size();
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const TableInfo &b = before[i], &a = after[i];
        // Only changes in record count are reported, under the name from before. Changes to the
        // deleted count or the first deleted record still force a save.
        if (b.RecordCount != a.RecordCount) changed.push_back({b.Name, b.RecordCount, a.RecordCount});
        if (b.RecordCount != a.RecordCount || b.DeletedCount != a.DeletedCount || b.FirstDeleted != a.FirstDeleted)
            countsChanged = true;
    }
    // A table whose counts said it had deleted records that were not marked
    // has its counts put right too: that is a change worth saving.
    if (countsChanged) Database.Save();
    return changed;
}

}  // namespace zebtable
