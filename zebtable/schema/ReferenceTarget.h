// The records that a reference of a schema file can reach: the live records
// of its table, by record number or by the value of its field, and the text
// that stands for each (its Show field's), read in one go so that a check or
// an export of a whole table asks the library once per target table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "cells/TableCells.h"
#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

class ReferenceTarget {
  public:
    // Reads the target table. A reference whose table or field the database
    // lacks resolves nothing (Reachable() false); SchemaMismatches says so.
    ReferenceTarget(const Session &Database, const FieldReference &Reference);

    bool Reachable() const { return cells_.has_value(); }
    const FieldReference &Reference() const { return reference_; }
    // The live record that Value names; none when it names nothing.
    std::optional<int> Record(int64_t Value) const;
    // The text that stands for the record: its Show field's text, empty
    // without one.
    std::string ShowText(int Record) const;
    // The value a reference holds to reach Record: its number, or its key
    // field's value.
    std::optional<int64_t> ValueOf(int Record) const;
    // The one live record whose Show text is Text; none when none or more
    // than one has it.
    std::optional<int> RecordShowing(const std::string &Text) const;

  private:
    FieldReference reference_;
    std::optional<TableCells> cells_;
    int keyField_ = -1, showField_ = -1;
    std::unordered_map<int64_t, int> byValue_;                                // key field's value -> first live record
    mutable std::optional<std::unordered_map<std::string, int>> byShowText_;  // -1: shown by more than one
};

}  // namespace zebtable
