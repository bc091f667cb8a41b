#include "RecordCommands.h"

#include "ActionError.h"
#include "Messages.h"
#include "Schema.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

TableInfo NamedTable(const Session &Database, const std::string &Table) {
    const auto table = FindTable(ReadTables(Database), Table);
    if (!table) throw ActionError(messages::NoSuchTable(Table));
    return *table;
}

}  // namespace

int AddRecord(const std::string &Path, const std::string &Table) {
    Session database(Path);
    NamedTable(database, Table);
    // Grow: when every slot is in use, the table may take one more.
    const int32_t added = ZEBTableRecordAdd(database.Handle(), Table.c_str(), 1);
    if (added == 65535)
        throw ActionError("No record could be added to table " + Table +
                          ": every slot is in use and the table cannot grow.");
    database.Save();
    return added;
}

void RemoveRecord(const std::string &Path, const std::string &Table, int Record) {
    Session database(Path);
    const TableInfo table = NamedTable(database, Table);
    if (Record < 0 || Record >= table.RecordCount) throw ActionError(messages::NoSuchRecord(Table, Record));
    if (!ZEBTableRecordRemove(database.Handle(), Table.c_str(), Record))
        throw ActionError("Record #" + std::to_string(Record) + " of table " + Table + " could not be removed.");
    database.Save();
}

}  // namespace zebtable
