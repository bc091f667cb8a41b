/*
 * Text written to Stream passes through Buffer's block into a zebfile::FileReplacement. Commit
 * flushes the block and then has the replacement put the file in place. A failed write or commit
 * is kept as the buffer's Failure, which ThrowIfFailed raises.
 */
#include "exchange/FileOutput.h"

#include "FileReplacement.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "exchange/BlockOutput.h"

namespace zebtable {
// Collects the text in large pieces for the replacement.
class FileOutput::Buffer : public BlockOutput {
  public:
    explicit Buffer(const std::string &Path) : file_(Path) {}

    void Commit() {
        // A failed flush has already kept its reason, so the replacement is left uncommitted.
        if (sync() != 0) return;
        try {
            file_.Commit();
        } catch (const zebfile::FileError &Error) {
            Fail(Error.what());
        }
    }

  protected:
    std::string Deliver(const char *Data, size_t Length) override {
        try {
            file_.Write(Data, Length);
        } catch (const zebfile::FileError &Error) {
            return Error.what();
        }
        return {};
    }

  private:
    zebfile::FileReplacement file_;
};

FileOutput::FileOutput(const std::string &Path) : path_(Path) {
    try {
        buffer_ = std::make_unique<Buffer>(Path);
    } catch (const zebfile::FileError &Error) {
        throw FileActionError(messages::CannotWrite(Path, Error.Reason().empty() ? Error.what() : Error.Reason()));
    }
    // buffer_ is declared before stream_, so the stream is destroyed before the buffer it writes
    // to.
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

FileOutput::~FileOutput() = default;

std::ostream &FileOutput::Stream() { return *stream_; }

void FileOutput::ThrowIfFailed() const {
    if (!buffer_->Failure().empty()) throw FileActionError(buffer_->Failure());
    if (!*stream_) throw FileActionError(messages::CannotWrite(path_, "the output failed"));
}

void FileOutput::Commit() {
    // The first check keeps an earlier failure from being committed. The second reports a failure
    // of the last flush or of putting the file in place.
    ThrowIfFailed();
    buffer_->Commit();
    ThrowIfFailed();
}

}  // namespace zebtable
