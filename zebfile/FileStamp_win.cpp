#include <windows.h>

#include "FileError.h"
#include "FileStamp.h"
#include "WindowsText.h"

namespace zebfile {
namespace {

// A FILETIME counts 100 ns steps.
int64_t Nanoseconds(const FILETIME &Time) {
    return static_cast<int64_t>((uint64_t{Time.dwHighDateTime} << 32 | Time.dwLowDateTime) * 100);
}

}  // namespace

FileStamp StampOf(const std::string &Path) {
    std::wstring wide;
    try {
        wide = win::WidePath(Path);
    } catch (const FileError &) {
        return {};  // a path the system cannot name is a file that cannot be found
    }
    // Opened for its attributes only, shared with every other use.
    HANDLE file =
        ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION facts{};
    const bool known = ::GetFileInformationByHandle(file, &facts) != 0;
    ::CloseHandle(file);
    if (!known) return {};
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Size = uint64_t{facts.nFileSizeHigh} << 32 | facts.nFileSizeLow;
    stamp.Volume = facts.dwVolumeSerialNumber;
    stamp.Id = uint64_t{facts.nFileIndexHigh} << 32 | facts.nFileIndexLow;
    stamp.ModifiedNs = Nanoseconds(facts.ftLastWriteTime);
    stamp.ChangedNs = Nanoseconds(facts.ftCreationTime);
    return stamp;
}

}  // namespace zebfile
