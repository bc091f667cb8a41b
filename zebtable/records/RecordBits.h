// Where a field's bits lie in a record's bytes, and those bits as text, for
// showing a record as stored: bit n of a record is bit n mod 8 (0 the least
// significant) of byte n div 8; a field holds its bits from BitOffset on,
// least significant first. Only bits inside the record are shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zebtable {

// "byte.bit" of a bit position: 13 is "1.5".
std::string BytePosition(uint32_t BitOffset);

// The bits of a field in one byte: bits First to Last (0 to 7) of Byte.
struct BitSpan {
    uint32_t Byte, First, Last;
};
// The bytes a field touches, in order, clipped to a record of RecordSize
// bytes; a field that starts or ends inside a byte takes only its bits.
std::vector<BitSpan> FieldBitSpans(uint32_t BitOffset, uint32_t BitCount, uint32_t RecordSize);

// The field's bits as one number, most significant digit first: in hex (a
// digit per four bits, the top one partial) and in binary (a digit per bit).
// Bits outside the record read as 0. Fields wider than MaxShownBits show
// their lowest MaxShownBits bits.
inline constexpr uint32_t MaxShownBits = 512;
std::string FieldBitsHex(const std::vector<uint8_t> &Record, uint32_t BitOffset, uint32_t BitCount);
std::string FieldBitsBinary(const std::vector<uint8_t> &Record, uint32_t BitOffset, uint32_t BitCount);
// A string field's bytes in the order the file holds them, two hex digits
// each, separated by spaces ("53 68 01"); at most MaxShownBits bits.
std::string FieldBytesHex(const std::vector<uint8_t> &Record, uint32_t BitOffset, uint32_t BitCount);

}  // namespace zebtable
