// The lock that serializes the writers of one file. A writer holds it from
// reading the file to renaming its replacement into place, so that no two
// writers start from the same version and the later one's rename drops the
// earlier one's change. Readers never need it: a replacement is renamed into
// place whole, so a reader always reads one writer's complete result.
//
// The lock is a file beside the one it guards, "." + the file's name +
// ".zeblock" (beside the target of a symbolic link), held with an advisory
// lock on POSIX and opened without sharing on Windows; the system releases
// it when its holder ends, however it ends. A holder removes it when done.
//
// While it holds the lock, a writer also removes what replacements of the
// file that were killed half-way left behind: their temporary files, which
// only a holder of the lock creates.
//
// Within one process the lock is shared: taking it again for the same file
// counts up and does not wait, so that a save inside an action that holds it
// goes through. It is not meant to keep threads of one process apart.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "FileError.h"

namespace zebfile {

class WriterLock {
  public:
    // How long a writer waits for another one before it gives up.
    static constexpr std::chrono::milliseconds DefaultWait{10000};

    // Takes the lock of the file at Path, waiting up to Wait for another
    // writer to finish. Raises FileError when the lock cannot be made (the
    // folder cannot be written into) or another writer held it all along.
    explicit WriterLock(const std::string &Path, std::chrono::milliseconds Wait = DefaultWait);
    // Releases it; the last holder in this process removes the lock file.
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

    // The lock of the file at Path if it can be had at once; none when
    // another writer holds it or it cannot be made. For a save that may run
    // inside an action holding the lock through another copy of this code
    // (a library with its own): it must not wait for itself.
    static std::unique_ptr<WriterLock> TryTake(const std::string &Path);

    // The lock for a save that must take turns with other writers but may
    // run inside an action of this process that holds the lock through
    // another copy of this code: waits for another process's lock (raising
    // FileError as the constructor does) and takes the lock when it is free;
    // none when this process holds it already.
    static std::unique_ptr<WriterLock> TakeForSave(const std::string &Path);

    // The lock file's path for the file at Path.
    static std::string LockPathFor(const std::string &Path);

    struct Held;  // the platform's state of a lock this process holds

  private:
    std::string key_;
};

// The reason a writer gives when another writer held the file all along.
inline constexpr const char *BusyReason = "another program is writing the file";
// The reason a writer gives when a symbolic link stands at its lock's name.
inline constexpr const char *LinkedLockReason = "its lock file is a symbolic link";

}  // namespace zebfile
