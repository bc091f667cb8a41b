// The file layer on Windows, with paths and reasons as zebfile has them
// (WindowsText.h).
#include <windows.h>

#include <string>

#include "WindowsText.h"
#include "uZEB_Errors.h"
#include "uZEB_FileSystem.h"
#include "uZEB_Stream.h"

namespace zeb::fs {
namespace {

[[noreturn]] void Fail(const std::string &Action, const std::string &Path, DWORD Error) {
    throw FileError(Action, Path, zebfile::win::Reason(Error));
}

using zebfile::win::Widen;
using zebfile::win::WidePath;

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
    HANDLE handle = ::CreateFileW(WidePath(Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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
    const DWORD attributes = ::GetFileAttributesW(WidePath(Path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void FailNotAFile(const std::string &Path) {
    if (Path.empty()) Fail("open", Path, ERROR_FILE_NOT_FOUND);
    const DWORD attributes = ::GetFileAttributesW(WidePath(Path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) Fail("open", Path, ::GetLastError());
    Fail("open", Path, ERROR_ACCESS_DENIED);  // what the system says when a folder is opened as a file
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
    const int result =
        ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size()), nullptr, nullptr, 0);
    if (result == 0) Fail("compare", A, ::GetLastError());
    return result == CSTR_EQUAL;
}

}  // namespace zeb::fs
