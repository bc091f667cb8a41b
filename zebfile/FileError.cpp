/*
 * Builds the file layer's error texts; the three-part form also keeps Path and Reason for callers.
 */
#include "FileError.h"

namespace zebfile {

FileError::FileError(const std::string &Action, const std::string &Path, const std::string &Reason)
    : std::runtime_error("Cannot " + Action + " '" + Path + "': " + Reason), path_(Path), reason_(Reason) {}

FileError::FileError(const std::string &Text) : std::runtime_error(Text) {}

}  // namespace zebfile
