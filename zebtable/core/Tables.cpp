/*
 * Reads a database's tables and each table's field layouts from the library into plain structs,
 * marks which entry the library's by-name calls reach, and maps field type codes to kinds and
 * names. ReadFields takes a TableInfo from ReadTables and reaches the fields through its name.
 */
#include "core/Tables.h"

#include <unordered_map>

#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// Names are at most four characters; the buffer adds the terminating zero.
using NameBuffer = char[5];

// The map keeps the Index of the first item of each name. try_emplace leaves an existing entry
// alone, so a later duplicate gets the first one's Index. For example, names A, B, A at indices 0,
// 1, 2 give owners 0, 1, 0.
template <typename Item>
void SetNameOwners(std::vector<Item> &Items) {
    std::unordered_map<std::string, int> firstOfName;
    for (Item &item : Items) item.NameOwner = firstOfName.try_emplace(item.Name, item.Index).first->second;
}

}  // namespace

const int32_t NoRecord = ZEB_NO_RECORD;

FieldKind KindOfType(uint16_t FieldType) {
    switch (FieldType) {
    case ZEB_FT_STRING: return FieldKind::Text;
    case ZEB_FT_SIGNED_INTEGER: return FieldKind::Signed;
    case ZEB_FT_FLOAT: return FieldKind::Float;
    // Every code without a case, ZEB_FT_INTEGER and ZEB_FT_UNSIGNED_INTEGER among them, falls here
    // and reads as Unsigned.
    default: return FieldKind::Unsigned;
    }
}

std::optional<std::string_view> TypeName(uint16_t FieldType) {
    switch (FieldType) {
    case ZEB_FT_STRING: return "String";
    case ZEB_FT_INTEGER: return "Integer";
    case ZEB_FT_SIGNED_INTEGER: return "Signed Integer";
    case ZEB_FT_UNSIGNED_INTEGER: return "Unsigned Integer";
    case ZEB_FT_FLOAT: return "Float";
    default: return std::nullopt;
    }
}

std::string FieldTypeText(uint16_t FieldType) {
    if (const auto name = TypeName(FieldType)) return std::string(*name);
    return "Type " + std::to_string(FieldType) + " (read as unsigned)";
}

std::vector<TableInfo> ReadTables(const Session &Database) {
    const int32_t count = ZEBDatabaseGetTableCount(Database.Handle());
    std::vector<TableInfo> tables;
    // A negative count reserves nothing, and the loop below does not run.
    tables.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) {
        // The buffer is zeroed, so a name of up to four characters is followed by a terminating
        // zero.
        NameBuffer name = {};
        ::TableProperties properties{name, 0, 0, 0, 0, ZEB_NO_RECORD};
        // A refused call ends the list early, and the tables read so far are still returned.
        if (!ZEBTableGetProperties(Database.Handle(), i, &properties)) break;
        TableInfo table;
        table.Index = i;
        table.Name = name;
        table.FieldCount = properties.FieldCount;
        table.Capacity = properties.Capacity;
        table.RecordCount = properties.RecordCount;
        table.DeletedCount = properties.DeletedCount;
        table.FirstDeleted = properties.FirstDeleted;
        tables.push_back(std::move(table));
    }
    SetNameOwners(tables);
    return tables;
}

std::vector<FieldInfo> ReadFields(const Session &Database, const TableInfo &Table) {
    std::vector<FieldInfo> fields;
    // No count bounds this loop; it stops at the first index the library refuses.
    for (int32_t i = 0;; ++i) {
        NameBuffer name = {};
        ::FieldLayout layout{name, 0, 0, 0};
        // The calls by name reach the first table of the name, whose fields
        // these are; its field count is where they end.
        if (!ZEBFieldGetLayout(Database.Handle(), Table.Name.c_str(), i, &layout)) break;
        FieldInfo field;
        field.Index = i;
        field.Name = name;
        field.Type = layout.FieldType;
        field.BitOffset = layout.BitOffset;
        field.BitCount = layout.BitCount;
        field.Kind = KindOfType(layout.FieldType);
        fields.push_back(std::move(field));
    }
    SetNameOwners(fields);
    return fields;
}

std::optional<TableInfo> FindTable(const std::vector<TableInfo> &Tables, std::string_view Name) {
    for (const TableInfo &table : Tables)
        if (table.Name == Name) return table;
    return std::nullopt;
}

}  // namespace zebtable
