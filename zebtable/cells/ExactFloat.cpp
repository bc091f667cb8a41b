#include "cells/ExactFloat.h"

#include <bit>
#include <cmath>

#include "cells/CellNumbers.h"

namespace zebtable {

bool NeedsExactFloatForm(uint64_t Bits, uint32_t BitCount) {
    if (BitCount != 32) return true;
    const auto pattern = static_cast<uint32_t>(Bits);
    return pattern == 0x80000000u || (std::isnan(std::bit_cast<float>(pattern)) && pattern != TypedNaN);
}

size_t FormatExactFloat(uint64_t Bits, uint32_t BitCount, std::string_view Separator, char *Out) {
    if (!NeedsExactFloatForm(Bits, BitCount))
        return FormatFloat(std::bit_cast<float>(static_cast<uint32_t>(Bits)), Separator, Out);
    const uint32_t bits = BitCount > 64 ? 64 : BitCount;
    const uint32_t digits = bits == 0 ? 1 : (bits + 3) / 4;
    static constexpr char Hex[] = "0123456789ABCDEF";
    Out[0] = '$';
    for (uint32_t i = 0; i < digits; ++i) Out[1 + i] = Hex[(Bits >> (4 * (digits - 1 - i))) & 0xF];
    return 1 + digits;
}

}  // namespace zebtable
