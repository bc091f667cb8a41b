/*
 * Builds hex texts from the bits of values: IntegerHexText formats masked bits, CellHexText feeds
 * it an integer cell's bits, and FieldHexText picks the byte form or the bit form by field kind.
 */
#include "cells/CellHex.h"

#include <algorithm>

#include "cells/TableCells.h"
#include "records/RecordBits.h"

namespace zebtable {

std::string IntegerHexText(uint64_t Bits, uint32_t BitCount) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    // Masking drops the sign extension of signed values; at 64 bits the shift would be undefined,
    // so there is no mask.
    if (BitCount < 64) Bits &= (uint64_t{1} << BitCount) - 1;
    // For 12 bits, (12 + 3) / 4 gives 3 digits; for 0 bits, the max still gives 1 digit, "$0".
    const uint32_t digits = std::max<uint32_t>(1, (std::min<uint32_t>(BitCount, 64) + 3) / 4);
    std::string text(1 + digits, '0');
    text[0] = '$';
    // Digits are filled from the right and stop once no bits remain, so 5 in 12 bits is "$005".
    for (uint32_t i = digits; i > 0 && Bits != 0; --i, Bits >>= 4) text[i] = Digits[Bits & 0x0F];
    return text;
}

std::optional<std::string> CellHexText(const TableCells &Cells, int Field, int Record) {
    const std::optional<uint64_t> bits = Cells.IntegerBits(Field, Record);
    if (!bits) return std::nullopt;
    return IntegerHexText(*bits, Cells.Fields()[static_cast<size_t>(Field)].BitCount);
}

std::string FieldHexText(const std::vector<uint8_t> &Record, const FieldInfo &Field) {
    return Field.Kind == FieldKind::Text ? FieldBytesHex(Record, Field.BitOffset, Field.BitCount)
                                         : FieldBitsHex(Record, Field.BitOffset, Field.BitCount);
}

}  // namespace zebtable
