/*
 * Opens a file on disk by its UTF-8 path and reads byte ranges from it for the compound reader.
 * The size is taken once, at opening, by seeking to the end.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CompoundError.h"
#include "RandomAccessInput.h"

namespace zebtable::compound {
namespace {

std::filesystem::path PathOf(const std::string &Utf8) {
    // Building the path from std::u8string makes std::filesystem read the bytes as UTF-8 rather
    // than in the narrow system encoding.
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

}  // namespace

FileInput::FileInput(const std::string &Path) {
    std::error_code error;
    const auto path = PathOf(Path);
    // With an error_code, a path that cannot be examined is not treated as a folder, and opening
    // it below then fails.
    if (std::filesystem::is_directory(path, error)) {
        throw CompoundError(CompoundError::Kind::CannotRead, "it is a folder");
    }
    file_.open(path, std::ios::binary);
    if (!file_) throw CompoundError(CompoundError::Kind::CannotRead, std::strerror(errno));
    file_.seekg(0, std::ios::end);
    const std::streamoff end = file_.tellg();
    if (!file_ || end < 0) throw CompoundError(CompoundError::Kind::CannotRead, "its size cannot be read");
    size_ = static_cast<uint64_t>(end);
}

void FileInput::Read(uint64_t Offset, size_t Count, uint8_t *Dest) {
    // A failed earlier read leaves the fail or eof flag set, and seekg would then do nothing.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(Offset));
    file_.read(reinterpret_cast<char *>(Dest), static_cast<std::streamsize>(Count));
    if (!file_ || static_cast<size_t>(file_.gcount()) != Count) {
        throw CompoundError(CompoundError::Kind::CannotRead,
                            "it cannot be read at offset " + std::to_string(Offset) + " (was it changed meanwhile?)");
    }
}

}  // namespace zebtable::compound
