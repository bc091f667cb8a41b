// The safe replacement of a file: the new content is written to a temporary
// file beside the file it replaces (beside the target of a symbolic link,
// which stays a link), flushed to disk, given the replaced file's permission
// bits and owner where possible (attributes on Windows) and renamed over it,
// and the folder is flushed. Until that rename the file is exactly as it was;
// a replacement that fails at any step, or is given up, leaves it so and
// removes its temporary file. Every failure raises FileError.
//
// The temporary file has a name of its own, "." + the file's name + "." +
// sixteen hex digits + ".zebsave" in the same folder, created exclusively,
// so that replacements of one file at once never touch each other's
// temporary file. One left behind by a process that was killed is removed by
// the next writer that holds the file's lock (WriterLock.h).
//
// A replacement may be told which version of the file its content was made
// from (RequireVersion): it then refuses to replace a file that another
// program changed since, rather than drop that program's change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "FileError.h"
#include "FileStamp.h"

namespace zebfile {

// Raises FileError unless the file at Path may be replaced: its folder exists
// and may be written into, and the file (the target of a symbolic link)
// either does not exist or is a regular file with at least one write
// permission bit. A file or folder without any write permission bit counts
// as read-only for every user, root included, as the read-only attribute
// does on Windows. Nothing is touched.
void CheckReplaceable(const std::string &Path);

// A replacement written as a stream: writes and seeks go to the temporary
// file, Commit puts it in the file's place. Used from one thread at a time.
class FileReplacement {
  public:
    // Checks that Path may be replaced (CheckReplaceable) and creates the
    // temporary file.
    explicit FileReplacement(const std::string &Path);
    // Removes the temporary file unless Commit succeeded; the file at Path
    // is then as it was.
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Writes Length bytes at the current position of the temporary file.
    void Write(const void *Data, size_t Length);
    // Moves the current position to Position bytes from the start.
    void Seek(uint64_t Position);

#if !defined(_WIN32)
    // The temporary file as a buffered, seekable stdio stream, for writers
    // that take a FILE* (a custom stream of the GNU C library; Windows
    // callers write through Write and Seek). The stream belongs to this
    // object: do not close it. Every write failure through it is recorded
    // here, whoever writes, and raised by ThrowIfFailed and Commit.
    FILE *Stream();
#endif

    // Raises the first write failure, if any.
    void ThrowIfFailed() const;

    // Makes Commit refuse, with ChangedReason, when the file is no longer
    // the version Stamp describes (one that does not exist: no file).
    void RequireVersion(const FileStamp &Stamp);

    // Writes what the stream still buffers, flushes the temporary file to
    // disk and renames it over the file. On failure the file is as it was
    // and the temporary file is gone. Returns the new file's stamp.
    FileStamp Commit();

    // The temporary file's path.
    const std::string &TemporaryPath() const;

    struct Impl;  // the platform's state

  private:
    std::unique_ptr<Impl> impl_;
};

// The reason of a replacement refused because the file changed since the
// version it was made from.
inline constexpr const char *ChangedReason = "another program changed the file since it was read";

// Replaces the file at Path with the Length bytes at Data, as FileReplacement
// does; with ReadVersion, only while the file is still that version. Returns
// the new file's stamp.
FileStamp ReplaceFile(const std::string &Path, const uint8_t *Data, size_t Length,
                      const FileStamp *ReadVersion = nullptr);

// Test seam: makes the given step of every following replacement fail as the
// file system would, until reset with FailingStep::None. Write fails with "no
// space left" once AfterBytes bytes of the temporary file have been written.
enum class FailingStep { None, Create, Write, Flush, Rename };
void FailStepForTesting(FailingStep Step, uint64_t AfterBytes = 0);
// Test seam: runs Hook in every following replacement after its temporary
// file is flushed and before it is renamed into place (a slow disk, another
// writer starting meanwhile), until reset with an empty hook.
void BeforeRenameForTesting(std::function<void()> Hook);

}  // namespace zebfile
