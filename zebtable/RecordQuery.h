// Looking records up by value through the library's query: the live records
// whose integer field holds a value, typed as a cell takes it (decimal, or
// hex after "$", "x" or "0x").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Schema.h"

namespace zebtable {

class Session;

// The indexes of the live records of Table whose field Field (as calls by
// its name reach it) holds the value Text stands for, in the order the
// library gives them. Raises ActionError when the field is not an integer
// field, when the text is not a value the field can hold (with the input
// rules' reason), or when the value lies beyond what the query takes (a
// signed 32-bit number).
std::vector<int> FindRecordsHolding(const Session &Database, const TableInfo &Table, const FieldInfo &Field,
                                    std::string_view Text);

}  // namespace zebtable
