// Adding and removing a record, each one action on the file: open, change,
// save, close. Each raises ActionError when it could not do its work, so no
// front end reports a record added or removed that was not.
#pragma once

#include <string>

namespace zebtable {

// Adds a live, all-zero record, reusing a deleted one or a spare slot, or
// growing the table by one slot. The new record's index.
int AddRecord(const std::string &Path, const std::string &Table);

// Removes the record; later records move down by one index.
void RemoveRecord(const std::string &Path, const std::string &Table, int Record);

}  // namespace zebtable
