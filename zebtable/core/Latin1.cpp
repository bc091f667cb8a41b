/*
 * Converts between 8-bit strings, one Latin-1 character per byte, and UTF-8 text. Bytes below 0x80
 * pass through, higher ones become two-byte sequences. Utf8ToLatin1 takes only those sequences
 * back and gives none on anything else.
 */
#include "core/Latin1.h"

namespace zebtable {

void AppendLatin1AsUtf8(std::string &Out, std::string_view Bytes) {
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            Out.push_back(c);
        } else {
            Out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            Out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
}

std::string Latin1ToUtf8(std::string_view Bytes) {
    std::string text;
    // Exact for ASCII; each high byte needs one more byte, which the string grows for.
    text.reserve(Bytes.size());
    AppendLatin1AsUtf8(text, Bytes);
    return text;
}

std::optional<std::string> Utf8ToLatin1(std::string_view Text) {
    std::string bytes;
    bytes.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        if (lead < 0x80) {
            bytes.push_back(static_cast<char>(lead));
            continue;
        }
        // Only U+0080 to U+00FF have a byte: two-byte sequences led by C2 or C3.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= Text.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(Text[i + 1]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // The lead's low two bits are the byte's top bits. For example C3 A9 gives (3 << 6) | 0x29
        // = 0xE9.
        bytes.push_back(static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
        // Skips the continuation byte just used.
        ++i;
    }
    return bytes;
}

}  // namespace zebtable
