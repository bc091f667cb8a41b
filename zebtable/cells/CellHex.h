// The hex texts of a cell, made from the bits of its value, never from its
// decimal text: the grid's hex view of an integer column shows the field's
// bits as "$" and hex digits (the form hex input takes back), and the record
// inspector shows a number's bits as one hex number and a string's bytes in
// the order the file holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Tables.h"

namespace zebtable {

class TableCells;

// "$" and the lowest BitCount bits of Bits (at most 64), one upper-case
// digit per four bits, the top one partial, at least one digit. Bits is the
// value as the library gives it, a signed value sign-extended: -5 in 12
// bits is "$FFB".
std::string IntegerHexText(uint64_t Bits, uint32_t BitCount);

// The grid's hex view of a cell of an integer field; none for a string or a
// float field, whose hex view shows the cell's text.
std::optional<std::string> CellHexText(const TableCells &Cells, int Field, int Record);

// The inspector's hex of a field in a record's bytes: a string's bytes in
// file order, two digits each, separated by spaces ("41 72 00"); a number's
// bits as one number, most significant digit first ("FFB"). Bits outside the
// record read as 0 (see RecordBits.h).
std::string FieldHexText(const std::vector<uint8_t> &Record, const FieldInfo &Field);

}  // namespace zebtable
