// A cell's value as a typed value rather than its text, for front ends whose
// users compute with it (a script): a number where the field is a number
// (signed, unsigned or float), the grid's text where it is a string. The
// value is the one the cell's text stands for, so it types back into the
// cell as the same value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Tables.h"

namespace zebtable {

struct CellValue {
    enum class Type { Signed, Unsigned, Float, Text } What = Type::Text;
    int64_t Signed = 0;
    uint64_t Unsigned = 0;
    // A float field holds a single; this is that single's value exactly,
    // with its sign of zero and a NaN's payload (WidenFloat).
    double Float = 0;
    std::string Text;
};

// The value of a cell that shows Text (as CellReader writes it, with the
// full stop as decimal separator, in either form) in a field of Kind: a
// float's exact form ("$" and hex digits) is the value of its low 32 bits,
// as the grid shows that value. A text that is no
// number of the field's kind stays text: it is what the grid shows.
CellValue ValueOfCellText(FieldKind Kind, std::string_view Text);

// The value of a cell kept as its 32 bits (CellReader::AppendValues), for a
// number field of Kind: the value call's result, or a float's bit pattern.
CellValue ValueOfCellBits(FieldKind Kind, uint32_t Bits);

}  // namespace zebtable
