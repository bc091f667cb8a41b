// The writer's lock on Windows: the lock file opened without sharing, so
// that no other writer can open it, and deleted when its handle closes,
// which the system also does when the holder's process ends.
#include <windows.h>

#include "FilePaths.h"
#include "WindowsText.h"
#include "WriterLockPlatform.h"

namespace zebfile {

struct WriterLock::Held {
    HANDLE File = INVALID_HANDLE_VALUE;
};

namespace platform {
namespace {

constexpr DWORD PollMs = 5;

SRWLOCK table = SRWLOCK_INIT;

}  // namespace

void LockTable() { ::AcquireSRWLockExclusive(&table); }
void UnlockTable() { ::ReleaseSRWLockExclusive(&table); }

HeldPtr Acquire(const std::string &LockPath, const std::string &Path, std::chrono::milliseconds Wait) {
    const std::wstring wide = win::WidePath(LockPath);
    const auto deadline = std::chrono::steady_clock::now() + Wait;
    for (;;) {
        HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            HeldPtr held(new WriterLock::Held);
            held->File = file;
            return held;
        }
        // Another writer has it open, or its deletion is still pending.
        const DWORD error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
            throw FileError("lock", Path, win::Reason(error));
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileError("write", Path, error == ERROR_SHARING_VIOLATION ? BusyReason : win::Reason(error));
        ::Sleep(PollMs);
    }
}

bool HeldInThisProcess(const std::string &) {
    return true;  // a handle's owner cannot be told: never wait for what may be ourselves
}

void Releaser::operator()(WriterLock::Held *Lock) const {
    ::CloseHandle(Lock->File);  // deletes the lock file
    delete Lock;
}

void RemoveLeftTemporaries(const std::string &Target) {
    const std::string prefix = Target.substr(0, paths::NameStart(Target));
    const std::string name = Target.substr(prefix.size());
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(win::WidePath(paths::Beside(Target, "*.zebsave")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;  // none
    do {
        const std::wstring entry = found.cFileName;
        // One that cannot be removed stays for a later writer; it harms nothing.
        if (paths::IsTemporaryOf(win::Narrow(entry), name)) {
            const std::wstring path = win::WidePath(prefix + win::Narrow(entry));
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(path.c_str());
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace platform
}  // namespace zebfile
