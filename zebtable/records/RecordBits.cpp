/*
 * Turns a field's place in a record into byte spans and text. A bit position becomes "byte.bit",
 * and a field's bits become one span per byte, clipped to the record. The same bits can also be
 * read out as binary, as one hex number, or as hex bytes in stored order. All three text forms
 * read bits through BitAt and cap the width through ShownBits, so they agree on which bits they
 * show.
 */
#include "records/RecordBits.h"

#include <algorithm>

namespace zebtable {
namespace {

// Bit 0 is the least significant bit of byte 0. A bit past the record's last byte reads as false,
// so a short record is never indexed out of range.
bool BitAt(const std::vector<uint8_t> &Record, uint64_t Bit) {
    const uint64_t byte = Bit / 8;
    return byte < Record.size() && ((Record[static_cast<size_t>(byte)] >> (Bit % 8)) & 1) != 0;
}

uint32_t ShownBits(uint32_t BitCount) { return std::min(BitCount, MaxShownBits); }

}  // namespace

std::string BytePosition(uint32_t BitOffset) {
    return std::to_string(BitOffset / 8) + "." + std::to_string(BitOffset % 8);
}

std::vector<BitSpan> FieldBitSpans(uint32_t BitOffset, uint32_t BitCount, uint32_t RecordSize) {
    std::vector<BitSpan> spans;
    // The end is worked out in 64 bits, so BitOffset + BitCount cannot wrap, and it is clipped to
    // the record's last bit. A field that starts past the record gives no spans. Example: offset
    // 13, count 10, RecordSize 4 gives end 23 and the spans {1,5,7} and {2,0,6}.
    const uint64_t end = std::min<uint64_t>(uint64_t{BitOffset} + BitCount, uint64_t{RecordSize} * 8);
    for (uint64_t bit = BitOffset; bit < end;) {
        const auto byte = static_cast<uint32_t>(bit / 8);
        const auto first = static_cast<uint32_t>(bit % 8);
        const auto last = static_cast<uint32_t>(std::min<uint64_t>(end - uint64_t{byte} * 8, 8) - 1);
        spans.push_back({byte, first, last});
        // Each later span starts at bit 0 of the next byte.
        bit = uint64_t{byte + 1} * 8;
    }
    return spans;
}

std::string FieldBitsBinary(const std::vector<uint8_t> &Record, uint32_t BitOffset, uint32_t BitCount) {
    std::string text;
    const uint32_t shown = ShownBits(BitCount);
    for (uint32_t i = shown; i-- > 0;) text.push_back(BitAt(Record, uint64_t{BitOffset} + i) ? '1' : '0');
    return text;
}

std::string FieldBytesHex(const std::vector<uint8_t> &Record, uint32_t BitOffset, uint32_t BitCount) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    const uint32_t shown = ShownBits(BitCount);
    for (uint32_t first = 0; first < shown; first += 8) {
        unsigned value = 0;
        // Bits go in from high to low within each 8-bit group, taken from the field's low end. A
        // final partial group, such as the last 4 bits of a 12-bit field, fills only the low
        // digit.
        for (uint32_t b = std::min<uint32_t>(8, shown - first); b-- > 0;)
            value = value * 2 + (BitAt(Record, uint64_t{BitOffset} + first + b) ? 1 : 0);
        if (!text.empty()) text.push_back(' ');
        text.push_back(Digits[value >> 4]);
        text.push_back(Digits[value & 15]);
    }
    return text;
}

std::string FieldBitsHex(const std::vector<uint8_t> &Record, uint32_t BitOffset, uint32_t BitCount) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    const uint32_t shown = ShownBits(BitCount);
    // This loop makes one digit per four bits, rounded up: 10 bits give 3 digits. Bit positions at
    // or past shown read as 0 in the top digit.
    for (uint32_t digit = (shown + 3) / 4; digit-- > 0;) {
        unsigned value = 0;
        for (uint32_t b = 4; b-- > 0;) {
            const uint32_t i = digit * 4 + b;
            value = value * 2 + (i < shown && BitAt(Record, uint64_t{BitOffset} + i) ? 1 : 0);
        }
        text.push_back(Digits[value]);
    }
    return text;
}

}  // namespace zebtable
