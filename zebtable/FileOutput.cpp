/*
 * Writes a file through a std::ostream whose buffer gathers text in 1 MiB pieces and passes each
 * piece to a zebfile::FileReplacement. Callers write through Stream() and then call Commit(),
 * which flushes the last piece and commits the replacement. On any failure Commit raises
 * FileActionError, giving the first write error's text when there is one.
 */
#include "FileOutput.h"

#include <streambuf>
#include <vector>

#include "ActionError.h"
#include "FileReplacement.h"

namespace zebtable {
namespace {

constexpr size_t BufferBytes = size_t{1} << 20;

std::string CannotWrite(const std::string &Path, const std::string &Reason) {
    return "The file " + Path + " cannot be written: " + Reason;
}

}  // namespace

// Collects the text in large pieces for the replacement, and keeps the first
// failure's reason, which a stream cannot carry.
class FileOutput::Buffer : public std::streambuf {
  public:
    explicit Buffer(const std::string &Path) : file_(Path), space_(BufferBytes) {
        setp(space_.data(), space_.data() + space_.size());
    }

    const std::string &Failure() const { return failure_; }

    // A failed flush leaves failure_ set and skips the commit, so a file missing a piece is never
    // committed.
    void Commit() {
        if (sync() != 0) return;
        try {
            file_.Commit();
        } catch (const zebfile::FileError &Error) {
            failure_ = Error.what();
        }
    }

  protected:
    int_type overflow(int_type C) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(C, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(C);
            pbump(1);
        }
        return traits_type::not_eof(C);
    }

    int sync() override {
        // Once a write has failed, no further piece is written, so later text never lands after a
        // lost piece.
        if (!failure_.empty()) return -1;
        const size_t length = static_cast<size_t>(pptr() - pbase());
        try {
            if (length > 0) file_.Write(pbase(), length);
        } catch (const zebfile::FileError &Error) {
            failure_ = Error.what();
            return -1;
        }
        setp(space_.data(), space_.data() + space_.size());
        return 0;
    }

  private:
    zebfile::FileReplacement file_;
    std::vector<char> space_;
    std::string failure_;
};

FileOutput::FileOutput(const std::string &Path) : path_(Path) {
    try {
        buffer_ = std::make_unique<Buffer>(Path);
    } catch (const zebfile::FileError &Error) {
        // The replacement is made inside the buffer's constructor. Its failure becomes
        // FileActionError, carrying the reason or, when that is empty, what().
        throw FileActionError(CannotWrite(Path, Error.Reason().empty() ? Error.what() : Error.Reason()));
    }
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

FileOutput::~FileOutput() = default;

std::ostream &FileOutput::Stream() { return *stream_; }

void FileOutput::ThrowIfFailed() const {
    if (!buffer_->Failure().empty()) throw FileActionError(buffer_->Failure());
    if (!*stream_) throw FileActionError(CannotWrite(path_, "the output failed"));
}

void FileOutput::Commit() {
    ThrowIfFailed();
    buffer_->Commit();
    ThrowIfFailed();
}

}  // namespace zebtable
