// The exact text of a float field's value, for the formats that must give
// back the same bits (CSV, TSV, JSON, workbooks, patches, dumps). It is the
// grid's text wherever that text, typed back, gives the field's bits; where
// it does not (-0, a NaN other than the quiet NaN "NAN" stands for, a field
// not of 32 bits), it is "$" and the hex digits of the field's bit pattern,
// which the input rules read back as that pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zebtable {

// The bit pattern "NAN" stands for in typed input.
inline constexpr uint32_t TypedNaN = 0x7FC00000u;

// True when the grid's text of a float field holding Bits (its low BitCount
// bits, up to 64) does not give them back.
bool NeedsExactFloatForm(uint64_t Bits, uint32_t BitCount);

// The exact text into Out (MaxNumberText bytes): the grid's text with
// Separator, or "$" and one hex digit per four of the field's bits (at
// least one). The number of bytes written.
size_t FormatExactFloat(uint64_t Bits, uint32_t BitCount, std::string_view Separator, char *Out);

// A single's value as a double, exactly. A NaN keeps its sign, its payload
// (in the double's top mantissa bits) and whether it is signalling, which
// the processor's conversion would quiet.
double WidenFloat(uint32_t Bits);

// The bit pattern of the single nearest Value, NaNs the way back of
// WidenFloat: sign and the top 23 bits of the payload kept. A NaN whose
// payload lies only in the lower bits becomes the quiet NaN of its sign.
uint32_t NarrowToFloat(double Value);

// The text that, typed into a float field of BitCount bits, writes the
// single nearest Value exactly: "$" and the field's hex digits of that
// single's bit pattern (its sign of zero and NaN payload kept; a field wider
// than 32 bits gets zeros above them). A value the field cannot hold (beyond
// the largest single, or a pattern wider than a narrower field) is given as
// its decimal text (a NaN as its 32-bit pattern), which the input rules
// refuse with their reason.
std::string ExactFloatInput(double Value, uint32_t BitCount);

}  // namespace zebtable
