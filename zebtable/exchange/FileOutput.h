// An output stream whose text replaces a file only when it is complete: it
// is written to a temporary file beside the file (zebfile's safe
// replacement) and put in the file's place by Commit. An export that fails
// half way leaves the file it was to replace as it was.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace zebtable {

class FileOutput {
  public:
    // Raises FileActionError ("... cannot be written: <reason>") when the file
    // may not be replaced or the temporary file cannot be made.
    explicit FileOutput(const std::string &Path);
    // Without Commit the file stays as it was and the temporary file goes.
    ~FileOutput();
    FileOutput(const FileOutput &) = delete;
    FileOutput &operator=(const FileOutput &) = delete;

    std::ostream &Stream();

    // Raises FileActionError with the reason of the first failed write, if any:
    // a stream that failed says only that it failed.
    void ThrowIfFailed() const;

    // Writes what is buffered and puts the new file in place. Raises
    // FileActionError when anything failed; the file is then as it was.
    void Commit();

  private:
    class Buffer;
    std::string path_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

}  // namespace zebtable
