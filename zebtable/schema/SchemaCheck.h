// The check of a database against a schema file: values of enum fields that
// are none of the enum's values, and references that reach no live record,
// one line per problem naming the table, record and field. Deleted records
// are not checked: they hold what they held when they were deleted.
#pragma once

#include "core/DatabaseCheck.h"
#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

// Raises ActionError when a table cannot be read.
CheckReport CheckAgainstSchema(const Session &Database, const SchemaFile &Schema);

}  // namespace zebtable
