// The writer's lock on POSIX systems: an advisory lock (flock) on the lock
// file, which the system releases when the holder's process ends.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "FilePaths.h"
#include "WriterLockPlatform.h"

namespace zebfile {

struct WriterLock::Held {
    int Fd = -1;
    std::string Path;
};

namespace platform {
namespace {

void Pause() {
    const timespec poll{0, 5 * 1000 * 1000};
    ::nanosleep(&poll, nullptr);
}

pthread_mutex_t table = PTHREAD_MUTEX_INITIALIZER;

}  // namespace

void LockTable() { ::pthread_mutex_lock(&table); }
void UnlockTable() { ::pthread_mutex_unlock(&table); }

HeldPtr Acquire(const std::string &LockPath, const std::string &Path, std::chrono::milliseconds Wait) {
    const auto deadline = std::chrono::steady_clock::now() + Wait;
    for (;;) {
        // Read access is enough to lock, so that a lock file another user
        // left behind still serves. A link planted at the lock's name is never
        // followed: it would make this writer create a file wherever it may.
        const int fd = ::open(LockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            const int error = errno;
            struct stat named;
            if (error == ELOOP || (::lstat(LockPath.c_str(), &named) == 0 && S_ISLNK(named.st_mode)))
                throw FileError("lock", Path, LinkedLockReason);
            throw FileError("lock", Path, std::strerror(error));
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK && error != EINTR) {
                ::close(fd);
                throw FileError("lock", Path, std::strerror(error));
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                throw FileError("write", Path, BusyReason);
            }
            Pause();
        }
        // The holder before may have removed the file that was locked, and
        // another writer made a new one: only the file under the name counts.
        struct stat locked, named;
        if (::fstat(fd, &locked) == 0 && ::stat(LockPath.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            HeldPtr held(new WriterLock::Held);
            held->Fd = fd;
            held->Path = LockPath;
            return held;
        }
        ::close(fd);
    }
}

bool HeldInThisProcess(const std::string &LockPath) {
    struct stat lockFile;
    if (::stat(LockPath.c_str(), &lockFile) != 0) return false;
    // Every lock this process holds is an open descriptor of the lock file,
    // whichever copy of this code took it.
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds) return true;  // cannot tell: never wait for what may be ourselves
    bool held = false;
    while (const dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        struct stat open;
        if (::fstat(std::atoi(entry->d_name), &open) == 0 && open.st_dev == lockFile.st_dev &&
            open.st_ino == lockFile.st_ino) {
            held = true;
            break;
        }
    }
    ::closedir(fds);
    return held;
}

void Releaser::operator()(WriterLock::Held *Lock) const {
    // Removed while still locked: a writer waiting on this file finds it
    // gone once it gets the lock, and takes the new one.
    ::unlink(Lock->Path.c_str());
    ::close(Lock->Fd);
    delete Lock;
}

void RemoveLeftTemporaries(const std::string &Target) {
    const std::string folder = paths::FolderOf(Target);
    const std::string name = Target.substr(paths::NameStart(Target));
    DIR *entries = ::opendir(folder.c_str());
    if (!entries) return;  // nothing to clean where the folder cannot be listed; the save says why it fails
    const std::string prefix = Target.substr(0, paths::NameStart(Target));
    while (const dirent *entry = ::readdir(entries)) {
        // One that cannot be removed stays for a later writer; it harms nothing.
        if (paths::IsTemporaryOf(entry->d_name, name)) ::unlink((prefix + entry->d_name).c_str());
    }
    ::closedir(entries);
}

}  // namespace platform
}  // namespace zebfile
