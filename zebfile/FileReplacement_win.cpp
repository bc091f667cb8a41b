// The safe replacement of a file on Windows, with paths and reasons as
// WindowsText.h has them.
#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA; zebfile has its own.
#undef ReplaceFile

#include <string>

#include "FileReplacement.h"
#include "TestSeam.h"
#include "WindowsText.h"

namespace zebfile {
namespace {

using win::Reason;
using win::Widen;

std::string Narrow(const std::wstring &Text) {
    if (Text.empty()) return std::string();
    const int length = static_cast<int>(Text.size());
    const int narrow = ::WideCharToMultiByte(CP_ACP, 0, Text.data(), length, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0) return std::string();
    std::string out(static_cast<size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, Text.data(), length, out.data(), narrow, nullptr, nullptr);
    return out;
}

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

// The file that a replacement replaces: the final target of a symbolic link
// (or other name-surrogate reparse point), or Path itself.
std::string ResolveTarget(const std::string &Path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(Path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Path;
    HANDLE file = ::CreateFileW(Widen(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw FileError("follow the link", Path, Reason(::GetLastError()));
    std::wstring target(MAX_PATH, L'\0');
    DWORD error = 0;
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) error = ::GetLastError();
        if (n == 0 || n < target.size()) {
            target.resize(n);
            break;
        }
        target.resize(n);
    }
    ::CloseHandle(file);
    if (error != 0) throw FileError("follow the link", Path, Reason(error));
    const std::string narrow = Narrow(target);
    if (narrow.empty() || Widen(narrow) != target)
        throw FileError("follow the link", Path, Reason(ERROR_NO_UNICODE_TRANSLATION));
    return narrow;
}

// Where the file's name begins.
size_t NameStart(const std::string &Path) {
    size_t cut = Path.size();
    while (cut > 0 && !IsSeparator(Path[cut - 1]) && Path[cut - 1] != ':') --cut;
    return cut;
}

std::string FolderOf(const std::string &Path) {
    const size_t cut = NameStart(Path);
    if (cut == 0) return ".";
    // "C:", "C:\" and "\" name folders themselves.
    if (Path[cut - 1] == ':' || cut == 1 || (cut >= 2 && Path[cut - 2] == ':')) return Path.substr(0, cut);
    return Path.substr(0, cut - 1);
}

std::string TemporaryNameFor(const std::string &Target) {
    const size_t cut = NameStart(Target);
    return Target.substr(0, cut) + "." + Target.substr(cut) + ".zebsave";
}

// What CheckReplaceable checks, on the resolved target. Returns the target's
// attributes, INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD CheckTarget(const std::string &Target) {
    const std::string folder = FolderOf(Target);
    const DWORD folderAttributes = ::GetFileAttributesW(Widen(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES)
        throw FileError("write into the folder", folder, Reason(::GetLastError()));
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileError("write into the folder", folder, Reason(ERROR_DIRECTORY));
    const DWORD attributes = ::GetFileAttributesW(Widen(Target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return attributes;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError("replace", Target, "it is not a regular file");
    if (attributes & FILE_ATTRIBUTE_READONLY) throw FileError("replace", Target, "the file is read-only");
    return attributes;
}

// Removes a temporary file, also one that was left read-only.
void RemoveTemporary(const std::wstring &Temporary) {
    ::SetFileAttributesW(Temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(Temporary.c_str());
}

// The attributes a replaced file hands on to its successor.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// WriteFile moves at most this much per call.
constexpr DWORD Chunk = 1u << 30;

}  // namespace

struct FileReplacement::Impl {
    std::string path;  // as the caller named it, for messages
    std::string target;
    std::string temporary;
    std::wstring wideTarget, wideTemporary;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;  // of the file replaced; invalid: none
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD writeError = 0;  // the first failed write's error
    uint64_t written = 0;
    bool committed = false;

    [[noreturn]] void Fail(const std::string &Action, DWORD Error) const { throw FileError(Action, path, Reason(Error)); }

    void WriteSome(const void *Data, size_t Length) {
        if (writeError != 0) return;
        const auto *bytes = static_cast<const uint8_t *>(Data);
        size_t done = 0;
        while (done < Length) {
            const DWORD want = Length - done > Chunk ? Chunk : static_cast<DWORD>(Length - done);
            DWORD put = 0;
            if (seam::WriteFails(written, want)) {
                writeError = ERROR_DISK_FULL;
                return;
            }
            if (!::WriteFile(file, bytes + done, want, &put, nullptr) || put == 0) {
                writeError = put == 0 && ::GetLastError() == 0 ? ERROR_WRITE_FAULT : ::GetLastError();
                return;
            }
            done += put;
            written += put;
        }
    }

    // Closes the file and, unless committed, removes the temporary file.
    void Discard() {
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        if (!committed && !wideTemporary.empty()) RemoveTemporary(wideTemporary);
    }

    // Puts the temporary file in the target's place in one step. An existing
    // target is replaced with ReplaceFileW, which keeps its attributes,
    // security and creation time; a missing one is created by a
    // write-through rename.
    void MoveIntoPlace() {
        if (seam::Fails(FailingStep::Rename)) Fail("rename the new file over", ERROR_NOT_SAME_DEVICE);
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (::ReplaceFileW(wideTarget.c_str(), wideTemporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr))
                return;
            const DWORD error = ::GetLastError();
            // Without a backup name, every failure of ReplaceFileW leaves the
            // original under its name. Some file systems cannot replace at
            // all; there the rename does the same job.
            if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_PARAMETER)
                Fail("rename the new file over", error);
        }
        if (!::MoveFileExW(wideTemporary.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail("rename the new file over", ::GetLastError());
    }
};

void CheckReplaceable(const std::string &Path) { CheckTarget(ResolveTarget(Path)); }

FileReplacement::FileReplacement(const std::string &Path) : impl_(std::make_unique<Impl>()) {
    Impl &f = *impl_;
    f.path = Path;
    f.target = ResolveTarget(Path);
    f.attributes = CheckTarget(f.target);
    f.wideTarget = Widen(f.target);

    const std::string folder = FolderOf(f.target);
    if (seam::Fails(FailingStep::Create))
        throw FileError("create a temporary file in the folder", folder, Reason(ERROR_ACCESS_DENIED));
    f.temporary = TemporaryNameFor(f.target);
    const std::wstring temporary = Widen(f.temporary);
    RemoveTemporary(temporary);  // one left by a replacement that was interrupted
    f.file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.file == INVALID_HANDLE_VALUE)
        throw FileError("create a temporary file in the folder", folder, Reason(::GetLastError()));
    f.wideTemporary = temporary;
}

FileReplacement::~FileReplacement() { impl_->Discard(); }

void FileReplacement::Write(const void *Data, size_t Length) {
    ThrowIfFailed();
    impl_->WriteSome(Data, Length);
    ThrowIfFailed();
}

void FileReplacement::Seek(uint64_t Position) {
    ThrowIfFailed();
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(Position);
    if (!::SetFilePointerEx(impl_->file, to, nullptr, FILE_BEGIN)) impl_->Fail("seek in", ::GetLastError());
}

void FileReplacement::ThrowIfFailed() const {
    if (impl_->writeError != 0) impl_->Fail("write", impl_->writeError);
}

void FileReplacement::Commit() {
    Impl &f = *impl_;
    try {
        ThrowIfFailed();
        if (seam::Fails(FailingStep::Flush)) f.Fail("flush", ERROR_WRITE_FAULT);
        if (!::FlushFileBuffers(f.file)) f.Fail("flush", ::GetLastError());
        HANDLE file = f.file;
        f.file = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(file)) f.Fail("close", ::GetLastError());
        // ReplaceFileW carries the attributes over itself; setting them here
        // as well keeps them where it cannot and the rename is used instead.
        if (f.attributes != INVALID_FILE_ATTRIBUTES && (f.attributes & KeptAttributes) &&
            !::SetFileAttributesW(f.wideTemporary.c_str(), f.attributes & KeptAttributes))
            f.Fail("set the attributes of", ::GetLastError());
        f.MoveIntoPlace();
        f.committed = true;
    } catch (...) {
        f.Discard();
        throw;
    }
}

const std::string &FileReplacement::TemporaryPath() const { return impl_->temporary; }

}  // namespace zebfile
