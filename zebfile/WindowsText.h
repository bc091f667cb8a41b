// What zebfile's Windows side shares with the library's own file layer:
// paths arrive as 8-bit text in the process's ANSI code page, as the
// system's own 8-bit calls take them, and are widened with that code page
// for the wide calls; errors are told in the system's words. A program whose
// manifest makes UTF-8 its code page (as zebedit.exe and zebtool.exe do)
// passes UTF-8, and so names files in any script; others pass the system's
// code page, as they always did.
#pragma once

#include <string>

namespace zebfile::win {

// Path in UTF-16 for the wide calls; raises FileError when it cannot be
// converted.
std::wstring Widen(const std::string &Path);

// Path in the form the wide file calls take: Widen(Path), and for a path
// too long for the system's classic limit the full path with the "\\?\"
// prefix, which every Windows takes whatever the program's manifest says.
std::wstring WidePath(const std::string &Path);

// Text in the ANSI code page; empty when it has no form there (callers
// compare Widen of the result with Text to tell).
std::string Narrow(const std::wstring &Text);

// The system's text for an error code, without the line break and full stop
// at its end.
std::string Reason(unsigned long Error);

}  // namespace zebfile::win
