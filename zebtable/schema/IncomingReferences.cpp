/*
 * Builds, once per shown table, a map from reference value to referring records for each schema
 * reference that targets it, so To answers each record by lookup alone. The constructor matches
 * schema tables and fields against the database by text and skips any that do not match. It reads
 * each referring table's cells once and indexes that table's live records by integer value. To
 * turns the target record into the value a reference would hold and gathers the matches in source
 * order, up to a limit.
 */
#include "schema/IncomingReferences.h"

#include "cells/CellInteger.h"
#include "cells/TableCells.h"
#include "core/NameText.h"

namespace zebtable {

IncomingReferences::IncomingReferences(const Session &Database, const SchemaFile &Schema, const TableCells &Target) {
    const std::string targetName = NameText(Target.Table().Name);
    const std::vector<TableInfo> tables = ReadTables(Database);
    for (const TableNotes &notes : Schema.Tables) {
        const auto table = FindTableByText(tables, notes.Name);
        if (!table) continue;
        std::vector<Source> found;
        const std::vector<FieldInfo> fields = ReadFields(Database, *table);
        for (const FieldNotes &field : notes.Fields) {
            // Only reference fields that name this table by its shown name are kept.
            if (!field.Reference || field.Reference->Table != targetName) continue;
            const FieldInfo *info = FindFieldByText(fields, field.Name);
            if (!info) continue;
            Source source;
            // If the reference names a key field and the target lacks it, the reference is
            // dropped. With no key field named, KeyField stays -1 and values are record numbers.
            if (!field.Reference->Field.empty()) {
                const FieldInfo *key = FindFieldByText(Target.Fields(), field.Reference->Field);
                if (!key) continue;
                source.KeyField = key->Index;
            }
            source.Table = table->Index;
            source.Field = info->Index;
            source.TableName = notes.Name;
            source.FieldName = field.Name;
            found.push_back(std::move(source));
        }
        if (found.empty()) continue;
        // One read of the referring table for all its reference fields.
        const TableCells cells = ReadTableCells(Database, table->Index, ReadOptions{});
        for (Source &source : found) {
            for (int record = 0; record < cells.RecordCount(); ++record) {
                if (cells.IsDeleted(record)) continue;
                // Cells with no integer value are left out. Several records holding the same value
                // all go into that value's list, in record order.
                if (const auto value = CellInteger(cells, source.Field, record))
                    source.RecordsByValue[*value].push_back(record);
            }
            sources_.push_back(std::move(source));
        }
    }
}

std::vector<ReferringCell> IncomingReferences::To(const TableCells &Target, int Record, size_t Limit) const {
    std::vector<ReferringCell> cells;
    // A record that is out of range or deleted is reached by nothing, even if stored values still
    // name it.
    if (Record < 0 || Record >= Target.RecordCount() || Target.IsDeleted(Record)) return cells;
    for (const Source &source : sources_) {
        const std::optional<int64_t> value =
            source.KeyField < 0 ? std::optional<int64_t>(Record) : CellInteger(Target, source.KeyField, Record);
        if (!value) continue;
        const auto found = source.RecordsByValue.find(*value);
        if (found == source.RecordsByValue.end()) continue;
        for (const int record : found->second) {
            // The limit is checked before each add, so a Limit of 0 gives an empty list, and
            // filling up stops partway through a source.
            if (cells.size() >= Limit) return cells;
            cells.push_back({source.Table, record, source.Field, source.TableName, source.FieldName});
        }
    }
    return cells;
}

}  // namespace zebtable
