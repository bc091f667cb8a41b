/*
 * Converts between 8-bit paths in the ANSI code page and UTF-16 in two passes each: one call
 * measures the result, a second fills a buffer of that size. WidePath adds the long-path prefix to
 * a full path from GetFullPathNameW, and Reason turns an error code into trimmed system text.
 */
#include <windows.h>

#include <climits>

#include "FileError.h"
#include "WindowsText.h"

namespace zebfile::win {

std::wstring Widen(const std::string &Path) {
    if (Path.empty()) return std::wstring();
    // MultiByteToWideChar takes an int length, so a longer path is refused; the message quotes
    // only its first 64 bytes.
    if (Path.size() > static_cast<size_t>(INT_MAX))
        throw FileError("use the path", Path.substr(0, 64), Reason(ERROR_FILENAME_EXCED_RANGE));
    const int length = static_cast<int>(Path.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, Path.data(), length, nullptr, 0);
    if (wide <= 0) throw FileError("use the path", Path, Reason(::GetLastError()));
    std::wstring out(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, Path.data(), length, out.data(), wide);
    return out;
}

std::wstring WidePath(const std::string &Path) {
    std::wstring wide = Widen(Path);
    // A folder's path must leave room for a file name of 8.3 characters.
    constexpr size_t Classic = MAX_PATH - 12;
    if (wide.size() < Classic || wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return wide;
    // The prefixed form is taken as it is: completed from the current folder,
    // with "/", "." and ".." resolved, first.
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) throw FileError("use the path", Path, Reason(::GetLastError()));
    std::wstring full;
    // When the buffer is too small, GetFullPathNameW returns the size it needs, counting the
    // terminating null; when it fits, it returns the length written without it, which ends the
    // loop.
    while (size > full.size()) {
        full.resize(size);
        size = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (size == 0) throw FileError("use the path", Path, Reason(::GetLastError()));
    }
    full.resize(size);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // a share: \\server\name
    return L"\\\\?\\" + full;
}

std::string Narrow(const std::wstring &Text) {
    if (Text.empty() || Text.size() > static_cast<size_t>(INT_MAX)) return std::string();
    const int length = static_cast<int>(Text.size());
    const int narrow = ::WideCharToMultiByte(CP_ACP, 0, Text.data(), length, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0) return std::string();
    std::string out(static_cast<size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, Text.data(), length, out.data(), narrow, nullptr, nullptr);
    return out;
}

std::string Reason(unsigned long Error) {
    char *text = nullptr;
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, Error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    // FormatMessageA allocates the buffer itself, which LocalFree releases; a code without system
    // text falls back to its number.
    std::string message = length && text ? std::string(text, length) : "error " + std::to_string(Error);
    if (text) ::LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

}  // namespace zebfile::win
