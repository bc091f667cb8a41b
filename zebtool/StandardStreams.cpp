#include "StandardStreams.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

#include "core/ActionError.h"
#include "Console.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace zebtool {
namespace {

std::vector<std::string> &TemporaryFiles() {
    static std::vector<std::string> files;
    return files;
}

std::string NewTemporaryPath() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) throw zebtable::FileActionError("No folder for temporary files: " + error.message());
    std::string name = "zebtool-";
    for (int i = 0; i < 4; ++i) name += std::to_string(random() % 10000);
    const std::string path = (folder / name).string();
    TemporaryFiles().push_back(path);
    return path;
}

}  // namespace

std::string InputPath(const std::string &Path) {
    static std::string standardInput;
    if (!IsStandardStream(Path)) return Path;
    if (!standardInput.empty()) return standardInput;
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    const std::string path = NewTemporaryPath();
    std::ofstream file(path, std::ios::binary);
    // Nothing at all on standard input leaves an empty file, which no
    // database is: the library says so when the command opens it.
    if (std::cin.peek() != std::char_traits<char>::eof()) file << std::cin.rdbuf();
    file.close();
    if (std::cin.bad() || !file) throw zebtable::FileActionError("Standard input could not be kept in " + path + ".");
    standardInput = path;
    return path;
}

std::string TemporaryOutputPath() { return NewTemporaryPath(); }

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
