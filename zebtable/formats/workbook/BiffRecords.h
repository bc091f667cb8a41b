// The BIFF8 records the workbook reader looks at, and the little-endian
// numbers inside them.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace zebtable::formats::workbook {

namespace RecordId {
constexpr uint16_t Formula = 0x0006;
constexpr uint16_t Eof = 0x000A;
constexpr uint16_t FilePass = 0x002F;
constexpr uint16_t Continue = 0x003C;
constexpr uint16_t BoundSheet = 0x0085;
constexpr uint16_t MulRk = 0x00BD;
constexpr uint16_t MulBlank = 0x00BE;
constexpr uint16_t Sst = 0x00FC;
constexpr uint16_t LabelSst = 0x00FD;
constexpr uint16_t Blank = 0x0201;
constexpr uint16_t Number = 0x0203;
constexpr uint16_t Label = 0x0204;
constexpr uint16_t BoolErr = 0x0205;
constexpr uint16_t String = 0x0207;
constexpr uint16_t Array = 0x0221;
constexpr uint16_t Table = 0x0236;
constexpr uint16_t Rk = 0x027E;
constexpr uint16_t SharedFormula = 0x04BC;
constexpr uint16_t Bof = 0x0809;
}  // namespace RecordId

// The BOF record's version field for BIFF8, and its substream kinds.
constexpr uint16_t Biff8Version = 0x0600;
constexpr uint16_t GlobalsSubstream = 0x0005;
constexpr uint16_t WorksheetSubstream = 0x0010;

// A sheet has at most 256 columns; its rows are numbered in 16 bits.
constexpr uint32_t MaxColumns = 256;

inline uint16_t DecodeU16(const uint8_t *P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
inline uint32_t DecodeU32(const uint8_t *P) { return DecodeU16(P) | (static_cast<uint32_t>(DecodeU16(P + 2)) << 16); }
inline double DecodeDouble(const uint8_t *P) {
    return std::bit_cast<double>(DecodeU32(P) | (static_cast<uint64_t>(DecodeU32(P + 4)) << 32));
}

// "LABELSST record" and the like for the records above, "record 0x1234"
// otherwise.
std::string RecordName(uint16_t Id);

}  // namespace zebtable::formats::workbook
