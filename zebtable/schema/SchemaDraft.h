// A first schema made from a database's data, for the user to edit: every
// table and field, and what the values suggest.
//
// - A field with at most DraftEnumMaxValues distinct values over at least
//   DraftEnumMinRecords live records gets an enum listing them with empty
//   labels.
// - Otherwise a whole-number field whose live values all lie in another
//   table's values of a field that is unique there gets a reference to that
//   field; failing that, one whose values all name live records of another
//   table, the greatest in the upper half of its records (small numbers lie
//   among the record numbers of any large table), gets a reference to its
//   record numbers (the table with the fewest records that fits). The
//   target's first string field is its "show".
// - A field that holds one value in every live record says so in its
//   description.
#pragma once

#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

inline constexpr size_t DraftEnumMaxValues = 16;
inline constexpr size_t DraftEnumMinRecords = 50;

// Raises ActionError when a table cannot be read.
SchemaFile DraftSchema(const Session &Database);

}  // namespace zebtable
