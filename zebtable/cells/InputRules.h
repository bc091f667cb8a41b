// The rules for typed text: what a field can hold, and how a cell's text
// becomes the value written. Every front end checks input with these rules,
// so a cell, a paste, a replace and an import refuse the same values for the
// same reasons.
//
// - Integers: decimal, or hex after "$", "x" or "0x". A signed field of S bits
//   holds -2^(S-1) .. 2^(S-1)-1, every other integer type 0 .. 2^S-1; a field
//   wider than 32 bits holds what the 32-bit value calls can write (signed:
//   the 32-bit range; otherwise 0 .. 2^31-1). Hex without a sign is the
//   field's bit pattern: $FF in an 8-bit signed field is -1.
// - Floats: decimal with the given separator and an optional exponent, in
//   fields of 32 bits or more; the value is rounded to single precision.
// - Strings: characters with an 8-bit form, as many as the field's bytes
//   hold and its text read-back shows; or "$" and hex digits for any bytes.
// - A text that more keys can still make a value (a sign, a hex prefix, a
//   number ending in the separator or in an exponent mark, "$" and an odd
//   number of hex digits) is unfinished: neither written nor refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Tables.h"

namespace zebtable {

struct CellInput {
    enum Status { Empty, Unfinished, Refused, Accepted } State = Empty;
    // Why a value was refused, for reports ("out of range: the field holds
    // 0 to 127").
    std::string Reason;

    // What an accepted value writes, by the field's kind.
    int32_t IntegerArgument = 0;  // for ZEBFieldSetValueAsInteger
    float FloatValue = 0;         // for ZEBFieldSetValueAsFloat
    std::string Bytes;            // for ZEBFieldSetValueAsString
    // The cell's text once the value is stored, as the grid shows it.
    std::string CellText;
};

CellInput ParseCellInput(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

// For a number field (not a string): the 32 bits its set call takes for
// Text (IntegerArgument, or the float's bit pattern) when the rules accept
// Text; none otherwise, and ParseCellInput says why. The same check without
// making the cell's text, for the millions of cells of an import.
std::optional<uint32_t> ParseNumberBits(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

// The values an integer field holds, as the rules above say.
struct IntegerRange {
    int64_t Min, Max;
};
IntegerRange RangeOf(const FieldInfo &Field);

// The longest string a string field holds: its bytes, and no more characters
// than its text read-back returns (BitCount - 1).
uint32_t StringCapacity(const FieldInfo &Field);

// "0 to 127", "-2048 to 2047", "up to 8 characters", "a single-precision
// number", for reports and the record inspector.
std::string DescribeRange(const FieldInfo &Field);

}  // namespace zebtable
