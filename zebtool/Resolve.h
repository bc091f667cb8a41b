// The tables, fields and records that command-line arguments name: tables
// and fields by their names as the tool prints them, records by number.
#pragma once

#include <string>
#include <vector>

#include "core/Tables.h"

namespace zebtable {
class Session;
}

namespace zebtool {

// Raises ActionError when the database has no such table.
zebtable::TableInfo ResolveTable(const zebtable::Session &Database, const std::string &Argument);

// The field of Fields named by Argument (the first of its name, which calls
// by the name reach). Raises ActionError when the table has none.
const zebtable::FieldInfo &ResolveField(const std::vector<zebtable::FieldInfo> &Fields,
                                        const zebtable::TableInfo &Table, const std::string &Argument);

// Raises UsageError for a text that is no number, ActionError for a record
// the table does not have.
int ResolveRecord(const zebtable::TableInfo &Table, const std::string &Argument);

}  // namespace zebtool
