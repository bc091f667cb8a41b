// Paths on POSIX systems.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileError.h"
#include "FilePaths.h"

namespace zebfile::paths {

std::string ResolveTarget(const std::string &Path) {
    std::string current = Path;
    // Follows at most 40 links in a row, so a loop of links ends in the ELOOP error below.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        // A path that does not exist, or is no link, is the answer as it stands.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // Some links report a size of zero, so PATH_MAX bytes are offered then.
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0) throw FileError("follow the link", current, std::strerror(errno));
        // readlink adds no terminating zero; n is the link text's length.
        link.resize(static_cast<size_t>(n));
        if (!link.empty() && link[0] == '/') {
            current = link;
        } else {
            // A relative link counts from the link's own folder: "/a/b/l" pointing to "x/y" gives
            // "/a/b/x/y".
            const auto slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
        }
    }
    throw FileError("follow the link", Path, std::strerror(ELOOP));
}

size_t NameStart(const std::string &Path) {
    const auto slash = Path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string FolderOf(const std::string &Path) {
    const auto slash = Path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return Path.substr(0, slash);
}

}  // namespace zebfile::paths
