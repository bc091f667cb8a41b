// What zebfile's Windows side shares with the library's own file layer:
// paths arrive as 8-bit text in the ANSI code page, as the system's own
// 8-bit calls take them, and are widened with that code page for the wide
// calls; errors are told in the system's words.
#pragma once

#include <string>

namespace zebfile::win {

// Path in UTF-16 for the wide calls; raises FileError when it cannot be
// converted.
std::wstring Widen(const std::string &Path);

// Text in the ANSI code page; empty when it has no form there (callers
// compare Widen of the result with Text to tell).
std::string Narrow(const std::wstring &Text);

// The system's text for an error code, without the line break and full stop
// at its end.
std::string Reason(unsigned long Error);

}  // namespace zebfile::win
