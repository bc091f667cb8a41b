// The file layer on POSIX systems.
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "uZEB_Errors.h"
#include "uZEB_FileSystem.h"
#include "uZEB_Stream.h"

namespace zeb::fs {
namespace {

[[noreturn]] void Fail(const std::string &Action, const std::string &Path, int Error) {
    throw FileError(Action, Path, std::strerror(Error));
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int Fd) : fd_(Fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

int OpenForReading(const std::string &Path) {
    int fd;
    do fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail("open", Path, errno);
    return fd;
}

// Reads until Count bytes or the end of the file; returns the bytes read.
size_t ReadFully(int Fd, uint8_t *Dest, size_t Count, const std::string &Path) {
    size_t done = 0;
    while (done < Count) {
        ssize_t n = ::read(Fd, Dest + done, Count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read", Path, errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::wstring Widen(const std::string &Text) {
    // Decodes the path with the user's character set; undecodable bytes stand
    // for themselves so that no two different paths compare equal by accident.
    std::wstring out;
    std::mbstate_t state{};
    const char *p = Text.data();
    size_t left = Text.size();
    while (left > 0) {
        wchar_t wc;
        size_t n = std::mbrtowc(&wc, p, left, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            out.push_back(static_cast<wchar_t>(0xDC00 | static_cast<unsigned char>(*p)));
            state = std::mbstate_t{};
            n = 1;
        } else if (n == 0) {
            n = 1;
            wc = 0;
        }
        out.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc))));
        p += n;
        left -= n;
    }
    return out;
}

}  // namespace

bool IsExistingFile(const std::string &Path) {
    if (Path.empty()) return false;
    struct stat st;
    return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void FailNotAFile(const std::string &Path) {
    struct stat st;
    if (Path.empty()) Fail("open", Path, ENOENT);
    if (::stat(Path.c_str(), &st) != 0) Fail("open", Path, errno);
    Fail("open", Path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
}

size_t ReadFileStart(const std::string &Path, uint8_t *Dest, size_t Count) {
    FileDescriptor fd(OpenForReading(Path));
    return ReadFully(fd.Get(), Dest, Count, Path);
}

void ReadWholeFile(const std::string &Path, std::vector<uint8_t> &Buffer) {
    FileDescriptor fd(OpenForReading(Path));
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) Fail("read", Path, errno);
    if (static_cast<uint64_t>(st.st_size) > TzebStream::MaxLength) Fail("load", Path, EFBIG);
    Buffer.resize(static_cast<size_t>(st.st_size));
    size_t got = ReadFully(fd.Get(), Buffer.data(), Buffer.size(), Path);
    Buffer.resize(got);  // a file that shrank while being read gives what was there
}

bool SamePath(const std::string &A, const std::string &B) {
    if (A == B) return true;
    // Compare in the user's character set, whatever the host program set.
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) user = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    locale_t previous = user ? ::uselocale(user) : static_cast<locale_t>(0);
    bool same = Widen(A) == Widen(B);
    if (user) {
        ::uselocale(previous);
        ::freelocale(user);
    }
    if (!same) return false;
    // Most file systems here tell letter case apart: two spellings are one
    // path only when they name the same file, so that a save never goes to
    // a different file than the one the caller opened.
    struct stat a, b;
    return ::stat(A.c_str(), &a) == 0 && ::stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace zeb::fs
