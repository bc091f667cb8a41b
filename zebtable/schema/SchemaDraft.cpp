#include "schema/SchemaDraft.h"

#include <algorithm>

#include "cells/CellInteger.h"
#include "cells/TableCells.h"
#include "core/NameText.h"

namespace zebtable {
namespace {

// What the draft needs of one field: its live values, once each and sorted,
// and whether each live record holds a value of its own.
struct FieldValues {
    std::string Name;
    bool Whole = true;  // every live cell holds a whole number
    bool Unique = true;
    size_t Live = 0;
    std::vector<int64_t> Distinct;
    std::string FirstText;  // the text of the first live cell
    bool SameText = true;   // every live cell shows FirstText
};

struct TableValues {
    std::string Name;
    int RecordCount = 0;
    std::vector<bool> Deleted;
    std::vector<FieldValues> Fields;
    std::string FirstStringField;
};

TableValues ReadValues(const Session &Database, const TableInfo &Table) {
    const TableCells cells = ReadTableCells(Database, Table.Index, ReadOptions{});
    TableValues table;
    table.Name = NameText(Table.Name);
    table.RecordCount = cells.RecordCount();
    for (int record = 0; record < cells.RecordCount(); ++record) table.Deleted.push_back(cells.IsDeleted(record));
    for (const FieldInfo &info : cells.Fields()) {
        if (info.NameOwner != info.Index) continue;  // a schema names a field once
        FieldValues field;
        field.Name = NameText(info.Name);
        if (info.Kind == FieldKind::Text && table.FirstStringField.empty()) table.FirstStringField = field.Name;
        field.Whole = info.Kind != FieldKind::Text;
        for (int record = 0; record < cells.RecordCount(); ++record) {
            if (cells.IsDeleted(record)) continue;
            const std::string text = cells.CellText(info.Index, record);
            if (field.Live++ == 0) field.FirstText = text;
            else if (text != field.FirstText) field.SameText = false;
            if (!field.Whole) continue;
            if (const auto value = CellInteger(cells, info.Index, record)) field.Distinct.push_back(*value);
            else field.Whole = false;
        }
        if (!field.Whole) field.Distinct.clear();
        std::sort(field.Distinct.begin(), field.Distinct.end());
        const auto end = std::unique(field.Distinct.begin(), field.Distinct.end());
        field.Unique = end == field.Distinct.end();
        field.Distinct.erase(end, field.Distinct.end());
        table.Fields.push_back(std::move(field));
    }
    return table;
}

// A unique field of another table whose values include all of Field's.
std::optional<FieldReference> KeyReference(const FieldValues &Field, const TableValues &Owner,
                                           const std::vector<TableValues> &Tables) {
    for (const TableValues &table : Tables) {
        if (&table == &Owner) continue;
        for (const FieldValues &key : table.Fields) {
            if (!key.Whole || !key.Unique || key.Distinct.size() < 2) continue;
            if (std::includes(key.Distinct.begin(), key.Distinct.end(), Field.Distinct.begin(), Field.Distinct.end()))
                return FieldReference{table.Name, key.Name, table.FirstStringField};
        }
    }
    return std::nullopt;
}

// The other table with the fewest records whose live records Field's values
// all name.
std::optional<FieldReference> RecordReference(const FieldValues &Field, const TableValues &Owner,
                                              const std::vector<TableValues> &Tables) {
    if (Field.Distinct.front() < 0) return std::nullopt;
    const TableValues *best = nullptr;
    for (const TableValues &table : Tables) {
        // Small numbers lie among the record numbers of any large table: the
        // greatest value must reach the upper half of the target's records.
        if (&table == &Owner || Field.Distinct.back() >= table.RecordCount ||
            Field.Distinct.back() * 2 < table.RecordCount)
            continue;
        const bool allLive = std::all_of(Field.Distinct.begin(), Field.Distinct.end(), [&table](int64_t Value) {
            return !table.Deleted[static_cast<size_t>(Value)];
        });
        if (allLive && (!best || table.RecordCount < best->RecordCount)) best = &table;
    }
    if (!best) return std::nullopt;
    return FieldReference{best->Name, "", best->FirstStringField};
}

FieldNotes DraftField(const FieldValues &Field, const TableValues &Owner, const std::vector<TableValues> &Tables) {
    FieldNotes notes;
    notes.Name = Field.Name;
    if (Field.Live == 0) return notes;
    if (Field.SameText) {
        notes.Description = "Holds " + Field.FirstText + " in every live record.";
        return notes;
    }
    if (!Field.Whole) return notes;
    if (Field.Distinct.size() <= DraftEnumMaxValues && Field.Live >= DraftEnumMinRecords) {
        notes.Enum.emplace();
        for (const int64_t value : Field.Distinct) notes.Enum->push_back({value, ""});
        return notes;
    }
    if (Field.Distinct.size() < 2) return notes;
    notes.Reference = KeyReference(Field, Owner, Tables);
    if (!notes.Reference) notes.Reference = RecordReference(Field, Owner, Tables);
    return notes;
}

}  // namespace

SchemaFile DraftSchema(const Session &Database) {
    std::vector<TableValues> tables;
    for (const TableInfo &table : ReadTables(Database))
        if (table.NameOwner == table.Index) tables.push_back(ReadValues(Database, table));
    SchemaFile schema;
    for (const TableValues &table : tables) {
        TableNotes notes;
        notes.Name = table.Name;
        for (const FieldValues &field : table.Fields) notes.Fields.push_back(DraftField(field, table, tables));
        schema.Tables.push_back(std::move(notes));
    }
    return schema;
}

}  // namespace zebtable
