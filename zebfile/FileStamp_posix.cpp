/*
 * Fills a FileStamp from stat, which follows a symbolic link to its target; a failed stat yields
 * the default stamp, with Exists false and every field zero.
 */
#include <sys/stat.h>

#include "FileStamp.h"

namespace zebfile {
namespace {

// Example: 2 s and 500 ns give 2000000500.
int64_t Nanoseconds(const timespec &Time) { return int64_t{Time.tv_sec} * 1000000000 + Time.tv_nsec; }

}  // namespace

FileStamp StampOf(const std::string &Path) {
    struct stat facts {};
    if (::stat(Path.c_str(), &facts) != 0) return {};
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Size = static_cast<uint64_t>(facts.st_size);
    stamp.Volume = static_cast<uint64_t>(facts.st_dev);
    stamp.Id = static_cast<uint64_t>(facts.st_ino);
    stamp.ModifiedNs = Nanoseconds(facts.st_mtim);
    stamp.ChangedNs = Nanoseconds(facts.st_ctim);  // also a change of owner, permissions or links
    return stamp;
}

}  // namespace zebfile
