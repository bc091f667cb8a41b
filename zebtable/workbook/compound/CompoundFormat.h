// The facts of the OLE2 compound file (structured storage) that the writer
// and the reader share: the header's fields, the special sector numbers and
// the directory entry's layout. Everything is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zebtable::compound {

inline constexpr uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Sector numbers above MaxSector are markers, not sectors.
inline constexpr uint32_t MaxSector = 0xFFFFFFFA;
inline constexpr uint32_t DifatSectorMark = 0xFFFFFFFC;
inline constexpr uint32_t FatSectorMark = 0xFFFFFFFD;
inline constexpr uint32_t EndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t FreeSector = 0xFFFFFFFF;
// A directory entry's sibling or child that is not there.
inline constexpr uint32_t NoEntry = 0xFFFFFFFF;

// The header's fields, at these byte offsets of the file's first 512 bytes.
namespace header {
inline constexpr size_t Size = 512;
inline constexpr size_t MinorVersion = 24, MajorVersion = 26, ByteOrder = 28, SectorShift = 30, MiniSectorShift = 32;
inline constexpr size_t FatSectorCount = 44, FirstDirectorySector = 48, MiniStreamCutoff = 56;
inline constexpr size_t FirstMiniFatSector = 60, MiniFatSectorCount = 64, FirstDifatSector = 68, DifatSectorCount = 72;
inline constexpr size_t Difat = 76;  // the first 109 FAT sector numbers
inline constexpr size_t DifatEntries = 109;
}  // namespace header

// A directory entry's fields, at these offsets of its 128 bytes.
namespace entry {
inline constexpr size_t Size = 128;
inline constexpr size_t Name = 0, NameBytes = 64, Type = 66, Colour = 67, Left = 68, Right = 72, Child = 76;
inline constexpr size_t StartSector = 116, StreamSize = 120;
inline constexpr size_t MaxNameChars = 31;  // plus the terminating zero
}  // namespace entry

enum class EntryType : uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

// What this writer writes: version 3, 512-byte sectors, 64-byte mini sectors,
// streams below 4096 bytes in the mini stream.
inline constexpr uint16_t ByteOrderMark = 0xFFFE;
inline constexpr size_t SectorSize = 512;
inline constexpr size_t MiniSectorSize = 64;
inline constexpr uint32_t MiniStreamCutoff = 4096;

inline uint16_t Load16(const uint8_t *At) { return static_cast<uint16_t>(At[0] | At[1] << 8); }
inline uint32_t Load32(const uint8_t *At) {
    return static_cast<uint32_t>(At[0]) | static_cast<uint32_t>(At[1]) << 8 | static_cast<uint32_t>(At[2]) << 16 |
           static_cast<uint32_t>(At[3]) << 24;
}
inline void Store16(uint8_t *At, uint16_t Value) {
    At[0] = static_cast<uint8_t>(Value);
    At[1] = static_cast<uint8_t>(Value >> 8);
}
inline void Store32(uint8_t *At, uint32_t Value) {
    for (int i = 0; i < 4; ++i) At[i] = static_cast<uint8_t>(Value >> (8 * i));
}

}  // namespace zebtable::compound
