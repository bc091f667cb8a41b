#include "FileAccess.h"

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

}  // namespace zebtable
