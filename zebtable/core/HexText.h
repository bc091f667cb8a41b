// The "$"-hex form of 8-bit texts. A cell shows a stored string in this form
// when the plain text would not stand for its bytes: when it holds a control
// character, or begins with "$", which typed input reads as hex. Typed input
// that begins with "$" is read as hex bytes, so every cell's text can be typed
// back and gives the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace zebtable {

// A byte that a text shows only in the "$"-hex form.
inline bool IsControlByte(char C) { return static_cast<unsigned char>(C) < 32; }

// True when a stored text is shown in the "$"-hex form.
bool NeedsHexForm(std::string_view Bytes);

// Appends the cell text of a stored string: its "$"-hex form when it needs
// one, otherwise its characters in UTF-8.
void AppendStringCellText(std::string &Out, std::string_view Bytes);
// The same into Out, which holds at least MaxStringCellText(Bytes.size())
// bytes; the number of bytes written.
inline constexpr size_t MaxStringCellText(size_t ByteCount) { return 1 + 2 * ByteCount; }
size_t WriteStringCellText(std::string_view Bytes, char *Out);
std::string StringCellText(std::string_view Bytes);

// Typed "$"-hex input, the "$" included.
struct HexInput {
    enum Status { Unfinished, NotHex, Decoded } State;
    std::string Bytes;  // when Decoded
};
// "$" alone and an odd number of digits are Unfinished: the next key may
// complete a pair. A character that is not a hex digit makes it NotHex.
HexInput DecodeHexInput(std::string_view Text);

int HexDigitValue(char C);

}  // namespace zebtable
