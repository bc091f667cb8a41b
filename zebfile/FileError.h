// The error of the file layer: a file that could not be read, created,
// written or replaced. Its text names the file and says why, in words a
// person can act on: "Cannot write '/data/items.db': No space left on device".
#pragma once

#include <stdexcept>
#include <string>

namespace zebfile {

class FileError : public std::runtime_error {
  public:
    // "Cannot <Action> '<Path>': <Reason>".
    FileError(const std::string &Action, const std::string &Path, const std::string &Reason);
    // A text composed by the caller.
    explicit FileError(const std::string &Text);

    // The file or folder concerned, and the reason; empty for a text composed
    // by the caller.
    const std::string &Path() const { return path_; }
    const std::string &Reason() const { return reason_; }

  private:
    std::string path_, reason_;
};

}  // namespace zebfile
