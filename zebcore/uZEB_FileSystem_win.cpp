// The file layer on Windows. Paths arrive as 8-bit text in the ANSI code
// page, as the system's own 8-bit calls take them; they are widened with that
// code page and handed to the wide calls.
#include <windows.h>

#include <climits>
#include <string>

#include "uZEB_Errors.h"
#include "uZEB_FileSystem.h"
#include "uZEB_Stream.h"

namespace zeb::fs {
namespace {

// The system's text for an error code, without the trailing line break.
std::string SystemMessage(DWORD Error) {
    char *text = nullptr;
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, Error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = length && text ? std::string(text, length) : "error " + std::to_string(Error);
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

[[noreturn]] void Fail(const std::string &Action, const std::string &Path, DWORD Error) {
    throw FileError(Action, Path, SystemMessage(Error));
}

std::wstring Widen(const std::string &Text) {
    if (Text.empty()) return std::wstring();
    if (Text.size() > static_cast<size_t>(INT_MAX)) Fail("use the path", Text.substr(0, 64), ERROR_FILENAME_EXCED_RANGE);
    const int length = static_cast<int>(Text.size());
    int wide = ::MultiByteToWideChar(CP_ACP, 0, Text.data(), length, nullptr, 0);
    if (wide <= 0) Fail("convert", Text, ::GetLastError());
    std::wstring out(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, Text.data(), length, out.data(), wide);
    return out;
}

// Closes a file handle when it goes out of scope.
class FileHandle {
  public:
    explicit FileHandle(HANDLE Handle) : handle_(Handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

// Opened for reading; others may read too but not write, so the file cannot
// change while it is read. A file that another program holds open for
// writing cannot be opened at all.
HANDLE OpenForReading(const std::string &Path) {
    HANDLE handle = ::CreateFileW(Widen(Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail("open", Path, ::GetLastError());
    return handle;
}

// ReadFile moves at most this much per call.
constexpr DWORD Chunk = 1u << 30;

// Reads until Count bytes or the end of the file; returns the bytes read.
size_t ReadFully(HANDLE File, uint8_t *Dest, size_t Count, const std::string &Path) {
    size_t done = 0;
    while (done < Count) {
        const DWORD want = Count - done > Chunk ? Chunk : static_cast<DWORD>(Count - done);
        DWORD got = 0;
        if (!::ReadFile(File, Dest + done, want, &got, nullptr)) Fail("read", Path, ::GetLastError());
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace

bool IsExistingFile(const std::string &Path) {
    if (Path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(Widen(Path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

size_t ReadFileStart(const std::string &Path, uint8_t *Dest, size_t Count) {
    FileHandle file(OpenForReading(Path));
    return ReadFully(file.Get(), Dest, Count, Path);
}

void ReadWholeFile(const std::string &Path, std::vector<uint8_t> &Buffer) {
    FileHandle file(OpenForReading(Path));
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size)) Fail("read", Path, ::GetLastError());
    if (static_cast<uint64_t>(size.QuadPart) > TzebStream::MaxLength) Fail("load", Path, ERROR_FILE_TOO_LARGE);
    Buffer.resize(static_cast<size_t>(size.QuadPart));
    size_t got = ReadFully(file.Get(), Buffer.data(), Buffer.size(), Path);
    Buffer.resize(got);
}

bool SamePath(const std::string &A, const std::string &B) {
    if (A == B) return true;
    const std::wstring a = Widen(A), b = Widen(B);
    const int result = ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                         b.data(), static_cast<int>(b.size()), nullptr, nullptr, 0);
    if (result == 0) Fail("compare", A, ::GetLastError());
    return result == CSTR_EQUAL;
}

}  // namespace zeb::fs
