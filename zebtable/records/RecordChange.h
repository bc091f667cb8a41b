// The one way every action adds, removes, deletes and undeletes a record:
// the record commands, a held session, a patch and an import. Each checks
// the record against the table as the session holds it now, makes the
// library's call and, when that fails, raises ActionError with the system's
// message, so the same refusal reads the same whichever action met it.
// None saves: saving (once, after the last change) is the caller's.
#pragma once

#include <optional>

#include "core/Tables.h"

namespace zebtable {

class Session;

// The table's record count as the session holds it now. Raises ActionError
// when the library cannot read the table.
int CurrentRecordCount(const Session &Database, const TableInfo &Table);

// Adds a live, all-zero record, reusing a deleted one or a spare slot, or
// growing the table by one slot; its index, or none when every slot is in
// use and the table cannot grow.
std::optional<int> AddRecordIfRoom(Session &Database, const TableInfo &Table);
// The same, raising ActionError (messages::TableCannotGrow) for a full table.
int AddRecordUnsaved(Session &Database, const TableInfo &Table);

// Removes the record; later records move down by one index. Raises
// ActionError for a record the table does not have or one not removed.
void RemoveRecordUnsaved(Session &Database, const TableInfo &Table, int Record);

// Marks the record deleted (it keeps its slot and values) or live again;
// false when it already had that state. Raises ActionError as above.
bool SetRecordDeletedUnsaved(Session &Database, const TableInfo &Table, int Record, bool Deleted);

}  // namespace zebtable
