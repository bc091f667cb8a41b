// Adding, removing, deleting and undeleting records and compacting the
// database, each one action in a session the caller opened for Write: change,
// save once. Each raises ActionError when it could not do its work (nothing
// is saved then, and the session, which may hold part of the change, is to
// be closed unsaved), so no front end reports a change that was not made.
#pragma once

#include <string>
#include <vector>

namespace zebtable {

class Session;

// Adds a live, all-zero record, reusing a deleted one or a spare slot, or
// growing the table by one slot. The new record's index.
int AddRecord(Session &Database, const std::string &Table);

// Adds Count (at least 1) such records in one action; their indexes, in the
// order added. When the library adds fewer, none is saved.
std::vector<int> AddRecords(Session &Database, const std::string &Table, int Count);

// Removes the record; later records move down by one index.
void RemoveRecord(Session &Database, const std::string &Table, int Record);

// Marks the record deleted (it keeps its slot and values) or live again.
// False, and nothing saved, when the record already had that state.
bool SetRecordDeleted(Session &Database, const std::string &Table, int Record, bool Deleted);

// What a compaction did to one table.
struct CompactedTable {
    std::string Name;
    int RecordsBefore = 0, RecordsAfter = 0;
};

// Removes every deleted record of every table; later records move down.
// Saved only when a table changed; the tables whose counts changed.
std::vector<CompactedTable> CompactDatabase(Session &Database);

}  // namespace zebtable
