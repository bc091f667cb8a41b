/*
 * Maps stored names to the text the front ends show and finds tables and fields by that shown text
 * instead of by raw bytes.
 */
#include "core/NameText.h"

#include "core/HexText.h"

namespace zebtable {

std::string NameText(std::string_view Name) { return StringCellText(Name); }

std::optional<TableInfo> FindTableByText(const std::vector<TableInfo> &Tables, std::string_view Text) {
    // A later table of a repeated name has a NameOwner that points to an earlier one, so only the
    // first of each name can match.
    for (const TableInfo &table : Tables)
        if (table.NameOwner == table.Index && NameText(table.Name) == Text) return table;
    return std::nullopt;
}

const FieldInfo *FindFieldByText(const std::vector<FieldInfo> &Fields, std::string_view Text) {
    for (const FieldInfo &field : Fields)
        if (field.NameOwner == field.Index && NameText(field.Name) == Text) return &field;
    return nullptr;
}

}  // namespace zebtable
