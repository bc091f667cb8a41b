// Looking records up by value through the library's query: the live records
// whose integer field holds a value, typed as a cell takes it (decimal, or
// hex after "$", "x" or "0x").
//
// The query works through a value index with one slot per value the field's
// bits can hold, so it takes only what such an index can: integer fields of
// up to 26 bits, values of 0 or more, and signed fields in which no live
// record holds a negative value. Beyond that the library only says that it
// found nothing; these lookups are refused here with the reason instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"

namespace zebtable {

class Session;

// The widest field the query can look up.
inline constexpr uint32_t MaxLookupBits = 26;

// The indexes of the live records of Table whose field Field (as calls by
// its name reach it) holds the value Text stands for, in ascending order.
// Raises ActionError when the field or the value is one the query cannot
// look up (see above), or when the text is not a value the field can hold
// (with the input rules' reason).
std::vector<int> FindRecordsHolding(const Session &Database, const TableInfo &Table, const FieldInfo &Field,
                                    std::string_view Text);

}  // namespace zebtable
