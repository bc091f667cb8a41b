// Little-endian encoding of the file's fixed-width words, byte by byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zeb {

inline uint16_t DecodeFixed16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t DecodeFixed32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t DecodeFixed64(const uint8_t *p) {
    return static_cast<uint64_t>(DecodeFixed32(p)) | (static_cast<uint64_t>(DecodeFixed32(p + 4)) << 32);
}

// The little-endian word of sizeof(Word) bytes at p, in one load where the
// processor is little-endian.
template <typename Word>
inline Word LoadLittle(const uint8_t *p) {
    Word word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, p, sizeof word);
    } else {
        for (size_t i = 0; i < sizeof word; ++i) word = static_cast<Word>(word | Word{p[i]} << (8 * i));
    }
    return word;
}

inline void EncodeFixed16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void EncodeFixed32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace zeb
