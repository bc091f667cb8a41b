/*
 * Turns stored 8-bit strings into the text a cell shows, and typed "$"-hex input back into bytes.
 * WriteStringCellText chooses, through NeedsHexForm, between uppercase hex after a "$" and each
 * byte's Latin-1 character in UTF-8, writing into a buffer the caller sizes with
 * MaxStringCellText. AppendStringCellText and StringCellText wrap it for std::string.
 * DecodeHexInput goes the other way, checking digits with HexDigitValue.
 */
#include "core/HexText.h"

namespace zebtable {

int HexDigitValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

bool NeedsHexForm(std::string_view Bytes) {
    if (!Bytes.empty() && Bytes.front() == '$') return true;
    for (const char c : Bytes)
        if (IsControlByte(c)) return true;
    return false;
}

size_t WriteStringCellText(std::string_view Bytes, char *Out) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    size_t n = 0;
    if (NeedsHexForm(Bytes)) {
        Out[n++] = '$';
        for (const char c : Bytes) {
            const auto byte = static_cast<unsigned char>(c);
            Out[n++] = Digits[byte >> 4];
            Out[n++] = Digits[byte & 0x0F];
        }
        return n;
    }
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            Out[n++] = c;
        } else {
            // Two UTF-8 bytes, for example 0xE9 gives 0xC0|3 = C3 and 0x80|0x29 = A9.
            Out[n++] = static_cast<char>(0xC0 | (byte >> 6));
            Out[n++] = static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return n;
}

void AppendStringCellText(std::string &Out, std::string_view Bytes) {
    const size_t at = Out.size();
    // The worst case is 1 + 2n bytes: hex form, or two bytes per high byte. For example "\x01A"
    // becomes "$0141", all 5. The second resize trims to what was written.
    Out.resize(at + MaxStringCellText(Bytes.size()));
    Out.resize(at + WriteStringCellText(Bytes, Out.data() + at));
}

std::string StringCellText(std::string_view Bytes) {
    std::string text;
    AppendStringCellText(text, Bytes);
    return text;
}

HexInput DecodeHexInput(std::string_view Text) {
    // The first character is dropped unchecked, taken as the "$"; an empty text leaves no digits
    // and so reads as Unfinished.
    const std::string_view digits = Text.substr(Text.empty() ? 0 : 1);
    HexInput result{HexInput::Decoded, {}};
    // Digits are checked before length, so "$1G" is NotHex, not Unfinished.
    for (const char c : digits)
        if (HexDigitValue(c) < 0) return {HexInput::NotHex, {}};
    if (digits.empty() || digits.size() % 2 != 0) return {HexInput::Unfinished, {}};
    result.Bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2)
        result.Bytes.push_back(static_cast<char>(HexDigitValue(digits[i]) * 16 + HexDigitValue(digits[i + 1])));
    return result;
}

}  // namespace zebtable
