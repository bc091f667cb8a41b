#include "StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

#include "Console.h"
#include "core/ActionError.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace zebtool {
namespace {

std::vector<std::string> &TemporaryFiles() {
    static std::vector<std::string> files;
    return files;
}

// A new temporary file, created exclusively and readable by its owner alone
// (another user cannot plant a link at its name nor read what it keeps),
// open for writing; its path is recorded for removal.
std::FILE *NewTemporaryFile(std::string &Path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) throw zebtable::FileActionError("No folder for temporary files: " + error.message());
#if defined(_WIN32)
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "zebtool-";
        for (int i = 0; i < 4; ++i) name += std::to_string(random() % 10000);
        const std::string path = (folder / name).string();
        int fd = -1;
        if (_sopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE) !=
            0)
            continue;
        TemporaryFiles().push_back(path);
        std::FILE *file = _fdopen(fd, "wb");
        if (!file) {
            _close(fd);
            break;
        }
        Path = path;
        return file;
    }
    throw zebtable::FileActionError("No temporary file can be made in " + folder.string() + ".");
#else
    std::string pattern = (folder / "zebtool-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());  // mode 0600, O_EXCL
    if (fd < 0)
        throw zebtable::FileActionError("No temporary file can be made in " + folder.string() + ": " +
                                        std::strerror(errno) + ".");
    TemporaryFiles().push_back(pattern);
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        throw zebtable::FileActionError("No temporary file can be made in " + folder.string() + ".");
    }
    Path = pattern;
    return file;
#endif
}

}  // namespace

std::string InputPath(const std::string &Path) {
    static std::string standardInput;
    if (!IsStandardStream(Path)) return Path;
    if (!standardInput.empty()) return standardInput;
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::string path;
    std::FILE *file = NewTemporaryFile(path);
    // Nothing at all on standard input leaves an empty file, which no
    // database is: the library says so when the command opens it.
    std::vector<char> block(1 << 16);
    bool written = true;
    while (written && std::cin.read(block.data(), static_cast<std::streamsize>(block.size())).gcount() > 0)
        written = std::fwrite(block.data(), 1, static_cast<size_t>(std::cin.gcount()), file) ==
                  static_cast<size_t>(std::cin.gcount());
    written = std::fclose(file) == 0 && written;
    if (std::cin.bad() || !written)
        throw zebtable::FileActionError("Standard input could not be kept in " + path + ".");
    standardInput = path;
    return path;
}

std::string TemporaryOutputPath() {
    std::string path;
    std::fclose(NewTemporaryFile(path));  // the command replaces it, keeping its permissions
    return path;
}

void CopyToOutput(const std::string &Path) {
    std::ifstream file(Path, std::ios::binary);
    if (!file) throw zebtable::FileActionError("The output " + Path + " cannot be read.");
    Out() << file.rdbuf();
}

void RemoveTemporaryFiles() {
    for (const std::string &path : TemporaryFiles()) std::remove(path.c_str());
    TemporaryFiles().clear();
}

}  // namespace zebtool
