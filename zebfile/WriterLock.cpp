// What the platforms share: the locks this process holds, counted per file,
// so that taking a lock again within the process does not wait for itself.
#include "WriterLock.h"

#include <map>

#include "FilePaths.h"
#include "WriterLockPlatform.h"

namespace zebfile {
namespace {

struct HeldLock {
    platform::HeldPtr State;
    int Count = 0;
};

// Holds the process's table of locks for as long as it lives.
class TableGuard {
  public:
    TableGuard() { platform::LockTable(); }
    ~TableGuard() { platform::UnlockTable(); }
    TableGuard(const TableGuard &) = delete;
    TableGuard &operator=(const TableGuard &) = delete;
};

std::map<std::string, HeldLock> &HeldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

}  // namespace

std::string WriterLock::LockPathFor(const std::string &Path) {
    return paths::Beside(paths::ResolveTarget(Path), ".zeblock");
}

WriterLock::WriterLock(const std::string &Path, std::chrono::milliseconds Wait) {
    const std::string target = paths::ResolveTarget(Path);
    const std::string key = paths::Beside(target, ".zeblock");
    const TableGuard guard;
    HeldLock &held = HeldLocks()[key];
    if (held.Count == 0) {
        try {
            held.State = platform::Acquire(key, Path, Wait);
            platform::RemoveLeftTemporaries(target);
        } catch (...) {
            HeldLocks().erase(key);  // releases the lock if it was taken
            throw;
        }
    }
    ++held.Count;
    key_ = key;
}

std::unique_ptr<WriterLock> WriterLock::TryTake(const std::string &Path) {
    try {
        return std::make_unique<WriterLock>(Path, std::chrono::milliseconds(0));
    } catch (const FileError &) {
        return nullptr;  // busy, or no lock file can be made: the caller goes on without
    }
}

std::unique_ptr<WriterLock> WriterLock::TakeForSave(const std::string &Path) {
    const std::string key = LockPathFor(Path);
    bool heldHere = false;
    {
        const TableGuard guard;
        const auto found = HeldLocks().find(key);
        heldHere = found != HeldLocks().end() && found->second.Count > 0;
    }
    // Held by this copy: taken again at once. Held through another copy of
    // this code: not waited for.
    if (heldHere) return std::make_unique<WriterLock>(Path);
    if (platform::HeldInThisProcess(key)) return TryTake(Path);
    return std::make_unique<WriterLock>(Path);
}

WriterLock::~WriterLock() {
    const TableGuard guard;
    auto found = HeldLocks().find(key_);
    if (found == HeldLocks().end() || --found->second.Count > 0) return;
    HeldLocks().erase(found);  // releases the lock
}

}  // namespace zebfile
