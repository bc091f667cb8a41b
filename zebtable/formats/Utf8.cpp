/*
 * Validates UTF-8 by lead byte and by the permitted range of each continuation byte, and converts
 * code points and UTF-16 units to UTF-8. FindInvalidUtf8 runs a Utf8Sequence over a whole text,
 * while Utf16ToUtf8 holds one high surrogate between calls to Add and passes every result,
 * including U+FFFD for unpaired units, through AppendUtf8.
 */
#include "Utf8.h"

namespace zebtable::formats {

bool Utf8Sequence::Start(uint8_t C) {
    // Reset on every Start, so one Utf8Sequence can be reused; only the first continuation byte is
    // narrowed, and Continue widens the range back to 0x80..0xBF.
    Low = 0x80;
    High = 0xBF;
    // C0 and C1 fall to false because they could only start overlong forms; so do 0x80..0xBF,
    // which only continue a sequence, and F5..FF.
    if (C >= 0xC2 && C <= 0xDF) {
        Remaining = 1;
    } else if (C >= 0xE0 && C <= 0xEF) {
        Remaining = 2;
        // E0 80 80 would be an overlong form of U+0000, so E0 needs A0..BF next.
        if (C == 0xE0) Low = 0xA0;   // below: overlong
        if (C == 0xED) High = 0x9F;  // above: surrogates
    } else if (C >= 0xF0 && C <= 0xF4) {
        Remaining = 3;
        if (C == 0xF0) Low = 0x90;   // below: overlong
        // F4 90 80 80 would be U+110000, so F4 needs 80..8F next.
        if (C == 0xF4) High = 0x8F;  // above: beyond U+10FFFF
    } else {
        return false;
    }
    return true;
}

size_t FindInvalidUtf8(std::string_view Text) {
    size_t i = 0;
    const size_t n = Text.size();
    while (i < n) {
        const auto c = static_cast<uint8_t>(Text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        Utf8Sequence sequence;
        // The lead byte's offset is returned, not that of the byte that broke the sequence: for
        // "A\xC3(" the answer is 1.
        if (!sequence.Start(c)) return start;
        ++i;
        while (sequence.Remaining > 0) {
            // Reaching the end of Text mid-sequence is invalid too.
            if (i == n || !sequence.Continue(static_cast<uint8_t>(Text[i]))) return start;
            ++i;
        }
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string &Out, char32_t C) {
    if (C < 0x80) {
        Out.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
        // Example: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
        Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    }
}

void Utf16ToUtf8::Add(char16_t Unit) {
    constexpr char32_t Replacement = 0xFFFD;
    const bool high = Unit >= 0xD800 && Unit <= 0xDBFF;
    const bool low = Unit >= 0xDC00 && Unit <= 0xDFFF;
    if (low && high_ != 0) {
        // D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out_, 0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (Unit - 0xDC00u));
        high_ = 0;
        return;
    }
    // Any unit that does not complete a pair first writes a waiting high surrogate as U+FFFD, so
    // two highs in a row give one U+FFFD and leave the second waiting.
    Finish();
    if (high) {
        high_ = Unit;
    } else {
        AppendUtf8(out_, low ? Replacement : Unit);
    }
}

void Utf16ToUtf8::Finish() {
    // high_ of 0 means nothing waits, since 0 is never a surrogate.
    if (high_ != 0) AppendUtf8(out_, 0xFFFD);
    high_ = 0;
}

}  // namespace zebtable::formats
