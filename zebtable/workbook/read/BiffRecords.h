// The BIFF8 records the workbook reader looks at, and the little-endian
// numbers inside them.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "Biff8.h"

namespace zebtable::workbook {

namespace RecordId = biff8::RecordId;

// The BOF record's version field for BIFF8, and its substream kinds.
constexpr uint16_t Biff8Version = biff8::Version;
constexpr uint16_t GlobalsSubstream = static_cast<uint16_t>(biff8::SubstreamKind::WorkbookGlobals);
constexpr uint16_t WorksheetSubstream = static_cast<uint16_t>(biff8::SubstreamKind::Worksheet);

// A sheet has at most 256 columns; its rows are numbered in 16 bits.
constexpr uint32_t MaxColumns = biff8::MaxSheetColumns;

inline uint16_t DecodeU16(const uint8_t *P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
inline uint32_t DecodeU32(const uint8_t *P) { return DecodeU16(P) | (static_cast<uint32_t>(DecodeU16(P + 2)) << 16); }
inline double DecodeDouble(const uint8_t *P) {
    return std::bit_cast<double>(DecodeU32(P) | (static_cast<uint64_t>(DecodeU32(P + 4)) << 32));
}

// "LABELSST record" and the like for the records above, "record 0x1234"
// otherwise.
std::string RecordName(uint16_t Id);

}  // namespace zebtable::workbook
