// The whole number a cell holds, for the notes of a schema file, whose
// enum values and references are whole numbers.
#pragma once

#include <cstdint>
#include <optional>

namespace zebtable {

class TableCells;

// The cell's value when it is a whole number that fits 64 bits; none for a
// string, a fraction or a cell outside the table.
std::optional<int64_t> CellInteger(const TableCells &Cells, int Field, int Record);

}  // namespace zebtable
