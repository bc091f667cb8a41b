#include "FileAccess.h"

#include <filesystem>
#include <system_error>

namespace zebtable {

bool MayReplaceFile(const std::string &Path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A save writes beside the target of a link, and keeps the link.
    const fs::path target = fs::canonical(fs::path(Path), error);
    if (error) return false;
    const fs::file_status file = fs::status(target, error);
    if (error || !fs::is_regular_file(file)) return false;
    constexpr auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((file.permissions() & writeBits) == fs::perms::none) return false;
    const fs::file_status folder = fs::status(target.parent_path(), error);
    return !error && (folder.permissions() & writeBits) != fs::perms::none;
}

}  // namespace zebtable
