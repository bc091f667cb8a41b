// The safe replacement of a file on POSIX systems. The stdio stream is a
// custom stream of the GNU C library, so that every write through it, from
// whichever library, passes through WriteSome.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "FilePaths.h"
#include "FileReplacement.h"
#include "TestSeam.h"

namespace zebfile {
namespace {

using paths::FolderOf;
using paths::ResolveTarget;

constexpr size_t StreamBufferSize = 64 * 1024;

std::string Reason(int Error) { return std::strerror(Error); }

// What CheckReplaceable checks, on the resolved target. Returns whether the
// target exists, and then its status in Existing.
bool CheckTarget(const std::string &Target, struct stat &Existing) {
    const std::string folder = FolderOf(Target);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) throw FileError("write into the folder", folder, Reason(errno));
    if (!S_ISDIR(st.st_mode)) throw FileError("write into the folder", folder, Reason(ENOTDIR));
    // Root passes every permission check, so a folder without any write bit
    // is refused explicitly, as it is for everyone else.
    if ((st.st_mode & 0222) == 0) throw FileError("write into the folder", folder, Reason(EACCES));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) throw FileError("write into the folder", folder, Reason(errno));
    if (::stat(Target.c_str(), &Existing) != 0) return false;
    if (!S_ISREG(Existing.st_mode)) throw FileError("replace", Target, "it is not a regular file");
    if ((Existing.st_mode & 0222) == 0) throw FileError("replace", Target, "the file is read-only");
    return true;
}

void FlushFolder(const std::string &Folder) {
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // some file systems cannot open folders; the rename stands
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

struct FileReplacement::Impl {
    std::string path;    // as the caller named it, for messages
    std::string target;  // the file replaced: Path or the target of its link
    std::string temporary;
    bool replaces = false;  // the target exists
    struct stat original {};
    int fd = -1;
    FILE *stream = nullptr;
    int writeError = 0;  // errno of the first failed write
    uint64_t written = 0;
    bool committed = false;
    std::optional<FileStamp> expected;  // the version the new content was made from

    [[noreturn]] void Fail(const std::string &Action, int Error) const { throw FileError(Action, path, Reason(Error)); }

    // Writes what it can of Length bytes; a failure is recorded, not raised,
    // since the stream's callbacks run inside the C library. Returns the
    // bytes written.
    size_t WriteSome(const void *Data, size_t Length) {
        if (writeError != 0) {
            errno = writeError;
            return 0;
        }
        const auto *bytes = static_cast<const uint8_t *>(Data);
        size_t done = 0;
        while (done < Length) {
            ssize_t n;
            if (seam::WriteFails(written, Length - done)) {
                n = -1;
                errno = ENOSPC;
            } else {
                n = ::write(fd, bytes + done, Length - done);
            }
            if (n < 0) {
                if (errno == EINTR) continue;
                writeError = errno;
                break;
            }
            done += static_cast<size_t>(n);
            written += static_cast<size_t>(n);
        }
        return done;
    }

    // Closes everything and, unless committed, removes the temporary file.
    void Discard() {
        if (stream != nullptr) std::fclose(stream);  // may still write into the temporary file
        stream = nullptr;
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!committed && !temporary.empty()) ::unlink(temporary.c_str());
    }
};

namespace {

// The C library takes fewer bytes than asked for, and 0, as a failure.
ssize_t StreamWrite(void *Cookie, const char *Data, size_t Length) {
    return static_cast<ssize_t>(static_cast<FileReplacement::Impl *>(Cookie)->WriteSome(Data, Length));
}

int StreamSeek(void *Cookie, off64_t *Offset, int Whence) {
    const off_t at = ::lseek(static_cast<FileReplacement::Impl *>(Cookie)->fd, *Offset, Whence);
    if (at < 0) return -1;
    *Offset = at;
    return 0;
}

int StreamClose(void *) { return 0; }  // the descriptor belongs to the replacement

}  // namespace

void CheckReplaceable(const std::string &Path) {
    struct stat existing;
    CheckTarget(ResolveTarget(Path), existing);
}

FileReplacement::FileReplacement(const std::string &Path) : impl_(std::make_unique<Impl>()) {
    Impl &f = *impl_;
    f.path = Path;
    f.target = ResolveTarget(Path);
    f.replaces = CheckTarget(f.target, f.original);

    const std::string folder = FolderOf(f.target);
    if (seam::Fails(FailingStep::Create))
        throw FileError("create a temporary file in the folder", folder, Reason(EACCES));
    // A name of its own, created exclusively: a replacement never writes
    // into, or removes, another one's temporary file. Private until it is
    // complete; a new file gets the usual permissions less the user's mask
    // when it is renamed into place.
    for (int attempt = 0; f.fd < 0; ++attempt) {
        f.temporary = paths::NewTemporaryName(f.target);
        f.fd = ::open(f.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, f.replaces ? 0600 : 0666);
        if (f.fd < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            f.temporary.clear();
            throw FileError("create a temporary file in the folder", folder, Reason(error));
        }
    }
}

FileReplacement::~FileReplacement() { impl_->Discard(); }

// Once there is a stream, writes and seeks go through it, in order with
// what it buffers.
void FileReplacement::Write(const void *Data, size_t Length) {
    ThrowIfFailed();
    if (impl_->stream != nullptr) std::fwrite(Data, 1, Length, impl_->stream);
    else impl_->WriteSome(Data, Length);
    ThrowIfFailed();
}

void FileReplacement::Seek(uint64_t Position) {
    ThrowIfFailed();
    const int error = impl_->stream != nullptr
                          ? (::fseeko(impl_->stream, static_cast<off_t>(Position), SEEK_SET) != 0 ? errno : 0)
                          : (::lseek(impl_->fd, static_cast<off_t>(Position), SEEK_SET) < 0 ? errno : 0);
    ThrowIfFailed();
    if (error != 0) impl_->Fail("seek in", error);
}

FILE *FileReplacement::Stream() {
    Impl &f = *impl_;
    if (f.stream != nullptr) return f.stream;
    cookie_io_functions_t functions{};
    functions.write = StreamWrite;
    functions.seek = StreamSeek;
    functions.close = StreamClose;
    f.stream = ::fopencookie(&f, "wb", functions);
    if (f.stream == nullptr) f.Fail("write", errno);
    if (std::setvbuf(f.stream, nullptr, _IOFBF, StreamBufferSize) != 0) f.Fail("write", ENOMEM);
    return f.stream;
}

void FileReplacement::ThrowIfFailed() const {
    if (impl_->writeError != 0) impl_->Fail("write", impl_->writeError);
}

void FileReplacement::RequireVersion(const FileStamp &Stamp) { impl_->expected = Stamp; }

FileStamp FileReplacement::Commit() {
    Impl &f = *impl_;
    try {
        if (f.stream != nullptr) {
            FILE *stream = f.stream;
            f.stream = nullptr;
            const int closed = std::fclose(stream);  // writes what the stream still buffers
            const int error = errno;
            ThrowIfFailed();
            if (closed != 0) f.Fail("write", error);
        }
        ThrowIfFailed();
        if (f.replaces) {
            if (::fchmod(f.fd, f.original.st_mode & 07777) != 0) f.Fail("set the permissions of", errno);
            // Keep the owner where we may; an unprivileged user cannot, and
            // the file then becomes theirs as with any editor's save.
            if ((f.original.st_uid != ::geteuid() || f.original.st_gid != ::getegid()) &&
                ::fchown(f.fd, f.original.st_uid, f.original.st_gid) != 0 && errno != EPERM)
                f.Fail("set the owner of", errno);
        }
        if (seam::Fails(FailingStep::Flush)) f.Fail("flush", EIO);
        if (::fsync(f.fd) != 0) f.Fail("flush", errno);
        const int fd = f.fd;
        f.fd = -1;
        if (::close(fd) != 0) f.Fail("close", errno);
        seam::BeforeRename();
        if (f.expected && !SameVersion(StampOf(f.target), *f.expected))
            throw FileError("replace", f.path, ChangedReason);
        if (seam::Fails(FailingStep::Rename)) f.Fail("rename the new file over", EXDEV);
        if (::rename(f.temporary.c_str(), f.target.c_str()) != 0) f.Fail("rename the new file over", errno);
        f.committed = true;
    } catch (...) {
        f.Discard();
        throw;
    }
    FlushFolder(FolderOf(f.target));
    return StampOf(f.target);
}

const std::string &FileReplacement::TemporaryPath() const { return impl_->temporary; }

}  // namespace zebfile
