// The platform's side of WriterLock. Internal to zebfile.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "WriterLock.h"

namespace zebfile::platform {

// Releases a held lock and removes its file.
struct Releaser {
    void operator()(WriterLock::Held *Lock) const;
};
using HeldPtr = std::unique_ptr<WriterLock::Held, Releaser>;

// Takes the lock file at LockPath for the file at Path (named in messages),
// waiting up to Wait; raises FileError.
HeldPtr Acquire(const std::string &LockPath, const std::string &Path, std::chrono::milliseconds Wait);
// Whether this process may hold the lock file at LockPath already, through
// any copy of this code (true when that cannot be told).
bool HeldInThisProcess(const std::string &LockPath);
// Keep the process's table of held locks to one thread at a time.
void LockTable();
void UnlockTable();
// Removes the temporary files that replacements of Target left behind.
void RemoveLeftTemporaries(const std::string &Target);

}  // namespace zebfile::platform
