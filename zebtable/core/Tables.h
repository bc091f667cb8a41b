// What a database holds: its tables and their fields, as the library
// describes them, and how each field's values are read and typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zebtable {

class Session;

// How a field's values are shown and typed. The library reads every type
// code it does not know as an unsigned integer, and so do the front ends.
enum class FieldKind { Text, Signed, Unsigned, Float };
FieldKind KindOfType(uint16_t FieldType);

// The type's name as the field information shows it ("Signed Integer");
// none for a code the format does not name.
std::optional<std::string_view> TypeName(uint16_t FieldType);
// The one text that names a field's type wherever a front end shows it: the
// type's name, or for a code the format does not name "Type 9 (read as
// unsigned)", which says how its values are read.
std::string FieldTypeText(uint16_t FieldType);

// The record index that names no record: a table's FirstDeleted when it has
// no deleted record to reuse. The library's ZEB_NO_RECORD, for the front ends,
// which reach the library only through this layer.
extern const int32_t NoRecord;

struct TableInfo {
    int Index = 0;     // list position in the library
    std::string Name;  // 8-bit text, up to four characters
    int32_t FieldCount = 0, Capacity = 0, RecordCount = 0, DeletedCount = 0, FirstDeleted = NoRecord;
    // The table that the library's calls by name reach: the first table of
    // this name (itself, unless an earlier table has the same name).
    int NameOwner = 0;
};

struct FieldInfo {
    int Index = 0;
    std::string Name;
    uint16_t Type = 0;
    uint32_t BitOffset = 0, BitCount = 0;
    FieldKind Kind = FieldKind::Unsigned;
    // The field that value calls by name reach: the first of this name.
    int NameOwner = 0;
};

std::vector<TableInfo> ReadTables(const Session &Database);
// The fields of the table that calls by Table.Name reach.
std::vector<FieldInfo> ReadFields(const Session &Database, const TableInfo &Table);

// The table named Name (its first table of that name); none when there is
// no such table.
std::optional<TableInfo> FindTable(const std::vector<TableInfo> &Tables, std::string_view Name);

}  // namespace zebtable
