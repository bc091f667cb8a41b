// What tells one version of a file from another without reading it: its
// size, its identity on its volume (a replacement makes a new file, so a
// new identity) and the times of its last changes, to the nanosecond where
// the system keeps them. Two versions of the same size written in place
// within one tick of the system's clock can still carry the same stamp.
#pragma once

#include <cstdint>
#include <string>

namespace zebfile {

struct FileStamp {
    uint64_t Size = 0, Volume = 0, Id = 0;
    int64_t ModifiedNs = 0, ChangedNs = 0;
    bool Exists = false;
    bool operator==(const FileStamp &) const = default;
};

// Whether two stamps describe the same version of a file's content: the
// same file (a replacement makes a new one), size and last write. A change
// of permissions or owner alone is no new version.
inline bool SameVersion(const FileStamp &A, const FileStamp &B) {
    return A.Exists == B.Exists && A.Size == B.Size && A.Volume == B.Volume && A.Id == B.Id &&
           A.ModifiedNs == B.ModifiedNs;
}

// The stamp of the file at Path (of the target of a symbolic link); a
// stamp with Exists false when the file cannot be found.
FileStamp StampOf(const std::string &Path);

}  // namespace zebfile
