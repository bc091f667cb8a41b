/*
 * Resolves a schema reference to its target table once. The constructor finds the table and its
 * key and Show fields by text, reads all cells, and indexes the live records by key value. If the
 * table, or a named key field, is missing, cells_ stays empty and every query answers none. Record
 * and ValueOf map between reference values and record numbers. RecordShowing builds its text index
 * on first use, which is why that member is mutable.
 */
#include "schema/ReferenceTarget.h"

#include "cells/CellInteger.h"
#include "core/NameText.h"

namespace zebtable {

ReferenceTarget::ReferenceTarget(const Session &Database, const FieldReference &Reference) : reference_(Reference) {
    const auto table = FindTableByText(ReadTables(Database), Reference.Table);
    if (!table) return;
    const std::vector<FieldInfo> fields = ReadFields(Database, *table);
    if (!Reference.Field.empty()) {
        const FieldInfo *key = FindFieldByText(fields, Reference.Field);
        // Returning before cells_ is set leaves the target unreachable. A missing Show field, by
        // contrast, only leaves showField_ at -1.
        if (!key) return;
        keyField_ = key->Index;
    }
    if (!Reference.Show.empty()) {
        if (const FieldInfo *show = FindFieldByText(fields, Reference.Show)) showField_ = show->Index;
    }
    cells_.emplace(ReadTableCells(Database, table->Index, ReadOptions{}));
    if (keyField_ < 0) return;
    for (int record = 0; record < cells_->RecordCount(); ++record) {
        if (cells_->IsDeleted(record)) continue;
        // try_emplace keeps the first live record for each key value, so among duplicates the
        // lowest record number wins. Records whose cell has no integer value are not indexed.
        if (const auto value = CellInteger(*cells_, keyField_, record)) byValue_.try_emplace(*value, record);
    }
}

std::optional<int> ReferenceTarget::Record(int64_t Value) const {
    if (!cells_) return std::nullopt;
    if (keyField_ >= 0) {
        const auto found = byValue_.find(Value);
        if (found == byValue_.end()) return std::nullopt;
        return found->second;
    }
    // Without a key field the value is a record number. So 5 in a 4-record table, or a deleted
    // record 2, names nothing.
    if (Value < 0 || Value >= cells_->RecordCount() || cells_->IsDeleted(static_cast<int>(Value))) return std::nullopt;
    return static_cast<int>(Value);
}

std::string ReferenceTarget::ShowText(int Record) const {
    if (!cells_ || showField_ < 0) return {};
    return cells_->CellText(showField_, Record);
}

std::optional<int64_t> ReferenceTarget::ValueOf(int Record) const {
    if (!cells_) return std::nullopt;
    if (keyField_ < 0) return Record;
    return CellInteger(*cells_, keyField_, Record);
}

std::optional<int> ReferenceTarget::RecordShowing(const std::string &Text) const {
    if (!cells_ || showField_ < 0) return std::nullopt;
    if (!byShowText_) {
        byShowText_.emplace();
        for (int record = 0; record < cells_->RecordCount(); ++record) {
            // Records whose reference value cannot be read are skipped, since no reference could
            // reach them.
            if (cells_->IsDeleted(record) || !ValueOf(record)) continue;
            const auto [at, added] = byShowText_->try_emplace(cells_->CellText(showField_, record), record);
            // Two records whose keys differ but whose texts are alike: the text names neither.
            if (!added && at->second != record && ValueOf(at->second) != ValueOf(record)) at->second = -1;
        }
    }
    const auto found = byShowText_->find(Text);
    // A text marked -1 was found to be shared by records with different keys, so it answers none,
    // like an unknown text.
    if (found == byShowText_->end() || found->second < 0) return std::nullopt;
    return found->second;
}

}  // namespace zebtable
