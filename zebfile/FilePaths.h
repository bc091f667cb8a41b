// Where zebfile puts the files it makes beside a file: the temporary file of
// a replacement and a writer's lock, both named after the file they serve
// and hidden by a leading full stop. Internal to zebfile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zebfile::paths {

// The file that a write to Path changes: the target of a symbolic link,
// followed through every link, or Path itself. On Windows a relative path
// is made a full one, since the system's replacement call does not take a
// bare or relative name everywhere.
std::string ResolveTarget(const std::string &Path);
// Where the file's name begins in Path (after the last separator).
size_t NameStart(const std::string &Path);
// The folder that holds the file at Path ("." for a bare name).
std::string FolderOf(const std::string &Path);

// "." + Target's name + Suffix, in Target's folder.
std::string Beside(const std::string &Target, std::string_view Suffix);
// A fresh temporary name for a replacement of Target: "." + its name + "." +
// sixteen hex digits + ".zebsave", unlikely to be chosen twice.
std::string NewTemporaryName(const std::string &Target);
// Whether the folder entry Entry is a temporary file of a replacement of the
// file named FileName (also the older form without the digits).
bool IsTemporaryOf(std::string_view Entry, std::string_view FileName);

}  // namespace zebfile::paths
