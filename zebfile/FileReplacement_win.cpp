// The safe replacement of a file on Windows, with paths and reasons as
// WindowsText.h has them.
#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA; zebfile has its own.
#undef ReplaceFile

#include <optional>
#include <string>

#include "FilePaths.h"
#include "FileReplacement.h"
#include "TestSeam.h"
#include "WindowsText.h"

namespace zebfile {
namespace {

using paths::FolderOf;
using paths::ResolveTarget;
using win::Reason;
using win::WidePath;

// What CheckReplaceable checks, on the resolved target. Returns the target's
// attributes, INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD CheckTarget(const std::string &Target) {
    const std::string folder = FolderOf(Target);
    const DWORD folderAttributes = ::GetFileAttributesW(WidePath(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES)
        throw FileError("write into the folder", folder, Reason(::GetLastError()));
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileError("write into the folder", folder, Reason(ERROR_DIRECTORY));
    const DWORD attributes = ::GetFileAttributesW(WidePath(Target).c_str());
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
    std::optional<FileStamp> expected;  // the version the new content was made from

    [[noreturn]] void Fail(const std::string &Action, DWORD Error) const {
        throw FileError(Action, path, Reason(Error));
    }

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
        if (!::MoveFileExW(wideTemporary.c_str(), wideTarget.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail("rename the new file over", ::GetLastError());
    }
};

void CheckReplaceable(const std::string &Path) { CheckTarget(ResolveTarget(Path)); }

FileReplacement::FileReplacement(const std::string &Path) : impl_(std::make_unique<Impl>()) {
    Impl &f = *impl_;
    f.path = Path;
    f.target = ResolveTarget(Path);
    f.attributes = CheckTarget(f.target);
    f.wideTarget = WidePath(f.target);

    const std::string folder = FolderOf(f.target);
    if (seam::Fails(FailingStep::Create))
        throw FileError("create a temporary file in the folder", folder, Reason(ERROR_ACCESS_DENIED));
    // A name of its own, created exclusively: a replacement never writes
    // into, or removes, another one's temporary file.
    for (int attempt = 0; f.file == INVALID_HANDLE_VALUE; ++attempt) {
        f.temporary = paths::NewTemporaryName(f.target);
        const std::wstring temporary = WidePath(f.temporary);
        f.file =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f.file != INVALID_HANDLE_VALUE) {
            f.wideTemporary = temporary;
        } else {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS || attempt == 100)
                throw FileError("create a temporary file in the folder", folder, Reason(error));
        }
    }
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

void FileReplacement::RequireVersion(const FileStamp &Stamp) { impl_->expected = Stamp; }

FileStamp FileReplacement::Commit() {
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
        seam::BeforeRename();
        if (f.expected && !SameVersion(StampOf(f.target), *f.expected))
            throw FileError("replace", f.path, ChangedReason);
        f.MoveIntoPlace();
        f.committed = true;
    } catch (...) {
        f.Discard();
        throw;
    }
    return StampOf(f.target);
}

const std::string &FileReplacement::TemporaryPath() const { return impl_->temporary; }

}  // namespace zebfile
