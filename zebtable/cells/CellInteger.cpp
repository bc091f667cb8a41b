/*
 * Gives a number cell's value as int64_t only when it is whole and in range.
 */
#include "cells/CellInteger.h"

#include <cmath>

#include "cells/TableCells.h"

namespace zebtable {

std::optional<int64_t> CellInteger(const TableCells &Cells, int Field, int Record) {
    // The field is checked before Fields() is indexed; text fields never yield an integer.
    if (Field < 0 || Field >= Cells.FieldCount() || Cells.Fields()[static_cast<size_t>(Field)].Kind == FieldKind::Text)
        return std::nullopt;
    const std::optional<long double> number = Cells.CellNumber(Field, Record);
    // 2^63 is the first whole number beyond int64_t.
    if (!number || std::floor(*number) != *number || *number < -0x1p63L || *number >= 0x1p63L) return std::nullopt;
    // The checks above keep this cast exact, from -2^63 up to 2^63 - 1.
    return static_cast<int64_t>(*number);
}

}  // namespace zebtable
