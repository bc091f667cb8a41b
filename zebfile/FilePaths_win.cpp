// Paths on Windows, in the ANSI code page as WindowsText.h has them.
#include <windows.h>

#include "FileError.h"
#include "FilePaths.h"
#include "WindowsText.h"

namespace zebfile::paths {
namespace {

using win::Narrow;
using win::Reason;
using win::Widen;

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

// Whether Path names its file from a drive's or a share's root.
bool IsAbsolute(const std::string &Path) {
    if (Path.size() >= 3 && Path[1] == ':' && IsSeparator(Path[2])) return true;
    return Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1]);
}

// Path as a full path: a relative one completed from the current folder
// (with backslashes), an absolute one as it is.
std::string FullPath(const std::string &Path) {
    if (IsAbsolute(Path)) return Path;
    const std::wstring wide = Widen(Path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) throw FileError("find the folder of", Path, Reason(::GetLastError()));
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    const std::string narrow = Narrow(full);
    if (narrow.empty() || Widen(narrow) != full)
        throw FileError("find the folder of", Path, Reason(ERROR_NO_UNICODE_TRANSLATION));
    return narrow;
}

}  // namespace

// The final target of a symbolic link (or other name-surrogate reparse
// point), or Path itself, as a full path.
std::string ResolveTarget(const std::string &Path) {
    const std::wstring wide = win::WidePath(Path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return FullPath(Path);
    HANDLE file = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw FileError("follow the link", Path, Reason(::GetLastError()));
    std::wstring target(MAX_PATH, L'\0');
    DWORD error = 0;
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) error = ::GetLastError();
        if (n == 0 || n < target.size()) {
            target.resize(n);
            break;
        }
        target.resize(n);
    }
    ::CloseHandle(file);
    if (error != 0) throw FileError("follow the link", Path, Reason(error));
    const std::string narrow = Narrow(target);
    if (narrow.empty() || Widen(narrow) != target)
        throw FileError("follow the link", Path, Reason(ERROR_NO_UNICODE_TRANSLATION));
    return narrow;
}

size_t NameStart(const std::string &Path) {
    size_t cut = Path.size();
    while (cut > 0 && !IsSeparator(Path[cut - 1]) && Path[cut - 1] != ':') --cut;
    return cut;
}

std::string FolderOf(const std::string &Path) {
    const size_t cut = NameStart(Path);
    if (cut == 0) return ".";
    // "C:", "C:\" and "\" name folders themselves.
    if (Path[cut - 1] == ':' || cut == 1 || (cut >= 2 && Path[cut - 2] == ':')) return Path.substr(0, cut);
    return Path.substr(0, cut - 1);
}

}  // namespace zebfile::paths
