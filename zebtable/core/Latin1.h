// The library's strings are 8-bit text, one byte per character; the front
// ends work in UTF-8. Each byte is taken as the Latin-1 character of the same
// code, so every byte has a text form and every text of such characters has
// exactly one byte form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zebtable {

// Appends the UTF-8 form of the 8-bit text Bytes to Out.
void AppendLatin1AsUtf8(std::string &Out, std::string_view Bytes);
std::string Latin1ToUtf8(std::string_view Bytes);

// The 8-bit form of a UTF-8 text; none when the text is not valid UTF-8 or
// holds a character beyond U+00FF, which no byte stands for.
std::optional<std::string> Utf8ToLatin1(std::string_view Text);

}  // namespace zebtable
