// The rules for typed text: what a field can hold, and how a cell's text
// becomes the value written. Every front end checks input with these rules,
// so a cell, a paste, a replace and an import refuse the same values for the
// same reasons.
//
// - Integers: decimal, or hex after "$", "x" or "0x". A signed field of S bits
//   (up to 64) holds -2^(S-1) .. 2^(S-1)-1, every other integer type
//   0 .. 2^S-1. Hex without a sign is the field's bit pattern: $FF in an
//   8-bit signed field is -1.
// - Floats: decimal with the given separator and an optional exponent; the
//   value is rounded to single precision, and refused when it rounds beyond
//   the largest single or, in a field of fewer than 32 bits, when its bit
//   pattern does not fit the field. "NAN", "INF" and
//   "-INF" (any case) are the quiet NaN 7FC00000 and the infinities. "$" and
//   hex digits are the field's bit pattern, in a float field of any width:
//   the exact form of a value whose decimal text cannot carry its bits (-0,
//   a NaN's payload, a field not of 32 bits).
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

    // What an accepted value writes, by the field's kind: for
    // ZEBFieldSetValueAsInt64, an integer field's value (a signed field's
    // with its sign, any other's bits), a float field's bit pattern.
    int64_t IntegerArgument = 0;
    std::string Bytes;  // for ZEBFieldSetValueAsString
    // The cell's text once the value is stored, as the grid shows it.
    std::string CellText;
};

CellInput ParseCellInput(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

// A value typed whole, with no further keys to come (a batch, a replace, a
// patch, a script, a lookup, the command line): an empty or unfinished text
// is refused, with the reason WholeValueRefusal gives.
CellInput ParseTypedValue(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

// Why a text that ParseCellInput finds Empty or Unfinished is refused when
// no more keys come: "empty" (for a string field with how the empty string
// is typed), "not a whole value".
std::string WholeValueRefusal(const FieldInfo &Field, CellInput::Status State);

// Whether every text reads the same for both fields: the rules above look at
// a field's kind and width only. A text read for the field as a front end
// last read it holds for the field as the file has it now when this is so.
bool ReadsTextAlike(const FieldInfo &A, const FieldInfo &B);

// A whole value, as a data file's cell or an expression gives it: an empty
// or unfinished text is refused, and the empty text of a string field is
// the empty string (a cell cannot be typed empty, a spreadsheet cell can).
CellInput ParseWholeValue(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

// For a number field (not a string): the low 32 bits of IntegerArgument for
// Text (the value, or the float's bit pattern) when the rules accept
// Text; none otherwise, and ParseCellInput says why. The same check without
// making the cell's text, for the millions of cells of an import.
std::optional<uint32_t> ParseNumberBits(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

// The values an integer field holds, as the rules above say.
struct IntegerRange {
    int64_t Min;
    uint64_t Max;
};
IntegerRange RangeOf(const FieldInfo &Field);

// The longest string a string field holds: its bytes, and no more characters
// than its text read-back returns (BitCount - 1).
uint32_t StringCapacity(const FieldInfo &Field);

// "0 to 127", "-2048 to 2047", "up to 8 characters", "a single-precision
// number", for reports and the record inspector.
std::string DescribeRange(const FieldInfo &Field);

}  // namespace zebtable
