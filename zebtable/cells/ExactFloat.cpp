/*
 * Turns a float field's bits into a text that gives the same bits back, and moves single NaNs to
 * and from doubles without the processor quieting them. The grid's decimal text is used when it
 * types back to the same bits; otherwise the pattern is written as "$" and hex digits. WidenFloat
 * and NarrowToFloat undo each other for a NaN's sign and top 23 payload bits, and ExactFloatInput
 * narrows first, then formats.
 */
#include "cells/ExactFloat.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "cells/CellNumbers.h"

namespace zebtable {
namespace {

constexpr uint32_t FloatExponent = 0x7F800000u;
constexpr uint64_t DoubleExponent = 0x7FF0000000000000u;
// The bits a double's mantissa has beyond a single's.
constexpr int ExtraMantissaBits = 52 - 23;

// "$" and one hex digit for every four of the field's bits (at least one).
size_t FormatFloatPattern(uint64_t Bits, uint32_t BitCount, char *Out) {
    const uint32_t bits = BitCount > 64 ? 64 : BitCount;
    // Four bits per digit, rounded up: 32 bits give 8 digits, 12 give 3, and 0 still gives 1, so
    // 0x3F800000 at 32 bits is $3F800000.
    const uint32_t digits = bits == 0 ? 1 : (bits + 3) / 4;
    static constexpr char Hex[] = "0123456789ABCDEF";
    Out[0] = '$';
    for (uint32_t i = 0; i < digits; ++i) Out[1 + i] = Hex[(Bits >> (4 * (digits - 1 - i))) & 0xF];
    return 1 + digits;
}

}  // namespace

bool NeedsExactFloatForm(uint64_t Bits, uint32_t BitCount) {
    if (BitCount != 32) return true;
    const auto pattern = static_cast<uint32_t>(Bits);
    // -0 would be shown as 0, and any NaN other than TypedNaN as the word that types back to
    // TypedNaN.
    return pattern == 0x80000000u || (std::isnan(std::bit_cast<float>(pattern)) && pattern != TypedNaN);
}

size_t FormatExactFloat(uint64_t Bits, uint32_t BitCount, std::string_view Separator, char *Out) {
    if (!NeedsExactFloatForm(Bits, BitCount))
        return FormatFloat(std::bit_cast<float>(static_cast<uint32_t>(Bits)), Separator, Out);
    return FormatFloatPattern(Bits, BitCount, Out);
}

double WidenFloat(uint32_t Bits) {
    if ((Bits & FloatExponent) != FloatExponent || (Bits & 0x007FFFFFu) == 0)
        return static_cast<double>(std::bit_cast<float>(Bits));
    const uint64_t sign = static_cast<uint64_t>(Bits >> 31) << 63;
    // The 23 payload bits move to the top of the double's 52-bit mantissa, which keeps the quiet
    // bit in its place.
    const uint64_t payload = static_cast<uint64_t>(Bits & 0x007FFFFFu) << ExtraMantissaBits;
    return std::bit_cast<double>(sign | DoubleExponent | payload);
}

uint32_t NarrowToFloat(double Value) {
    if (!std::isnan(Value)) return std::bit_cast<uint32_t>(static_cast<float>(Value));
    const uint64_t bits = std::bit_cast<uint64_t>(Value);
    const uint32_t sign = static_cast<uint32_t>(bits >> 63) << 31;
    uint32_t payload = static_cast<uint32_t>((bits & 0x000FFFFFFFFFFFFFu) >> ExtraMantissaBits);
    // A payload held only in the dropped low 29 bits would leave a zero mantissa, which is an
    // infinity, so the quiet NaN's payload is used instead.
    if (payload == 0) payload = TypedNaN & 0x007FFFFFu;
    return sign | FloatExponent | payload;
}

std::string ExactFloatInput(double Value, uint32_t BitCount) {
    const uint32_t pattern = NarrowToFloat(Value);
    // A finite double that rounds to an infinite single has no finite single to write.
    const bool beyond = std::isfinite(Value) && std::isinf(std::bit_cast<float>(pattern));
    // At 16 bits, 1.0 narrows to 0x3F800000, whose upper bits do not fit, so its decimal text is
    // given instead.
    const bool fits = BitCount >= 32 || pattern >> BitCount == 0;
    char text[64];
    // A NaN has no decimal text: its pattern, too wide for the field, is
    // refused as such.
    if (beyond || (!fits && !std::isnan(Value))) {
        const auto written = std::to_chars(text, text + sizeof text, Value);
        return std::string(text, written.ptr);
    }
    // A NaN too wide for the field ends up here and is written with all 32 bits, so the input
    // rules refuse it as wider than the field.
    return std::string(text, FormatFloatPattern(pattern, fits ? BitCount : 32, text));
}

}  // namespace zebtable
