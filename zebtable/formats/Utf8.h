// UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF. The readers check their input byte by byte with
// Utf8Sequence; the writers check whole texts with FindInvalidUtf8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zebtable::formats {

// The state of one multi-byte sequence being checked, so that a sequence may
// be split between two reads of a stream.
struct Utf8Sequence {
    uint8_t Remaining = 0;  // continuation bytes still expected
    uint8_t Low = 0x80;     // range of the next continuation byte
    uint8_t High = 0xBF;

    // Starts a sequence at the byte C (0x80 or above). False when C cannot
    // start one: a continuation byte, or a lead byte of an overlong or
    // out-of-range form.
    bool Start(uint8_t C);
    // Takes the next byte of the sequence; false when C does not continue it.
    bool Continue(uint8_t C) {
        if (C < Low || C > High) return false;
        Low = 0x80;
        High = 0xBF;
        --Remaining;
        return true;
    }
};

// Offset of the first byte of the first invalid sequence in Text (a sequence
// cut off by the end of Text included), or npos when Text is valid UTF-8.
size_t FindInvalidUtf8(std::string_view Text);

// Appends the UTF-8 form of the code point C (at most U+10FFFF, not a
// surrogate) to Out.
void AppendUtf8(std::string &Out, char32_t C);

// Appends UTF-16 code units to a UTF-8 string one at a time, joining
// surrogate pairs; a surrogate without its partner becomes U+FFFD.
class Utf16ToUtf8 {
  public:
    explicit Utf16ToUtf8(std::string &Out) : out_(Out) {}
    // Writes out a high surrogate still waiting for its partner.
    ~Utf16ToUtf8() { Finish(); }
    Utf16ToUtf8(const Utf16ToUtf8 &) = delete;
    Utf16ToUtf8 &operator=(const Utf16ToUtf8 &) = delete;

    void Add(char16_t Unit);
    void Finish();

  private:
    std::string &out_;
    char16_t high_ = 0;  // a high surrogate waiting for its partner
};

}  // namespace zebtable::formats
