#include "core/FileAccess.h"

#include <filesystem>

#include "FileReplacement.h"

namespace zebtable {

bool MayReplaceFile(const std::string &Path) {
    try {
        zebfile::CheckReplaceable(Path);
        return true;
    } catch (const zebfile::FileError &) {
        return false;  // the reason is the save's to tell, should one be tried
    }
}

bool SameFile(const std::string &A, const std::string &B) {
    std::error_code error;
    return A == B || std::filesystem::equivalent(A, B, error);
}

}  // namespace zebtable
