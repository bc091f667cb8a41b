/*
 * Gives the compound-file writer a file replacement as its output and offers that writer's
 * "Workbook" stream to the BIFF writer as a ByteSink. Bytes go from BiffStream through Impl into
 * CompoundStreamWriter, then through ReplacementOutput's 64 KiB buffer into the file. Close must
 * finish the container before the buffer is flushed.
 */
#include "CompoundFile.h"

#include <vector>

#include "CompoundWriter.h"
#include "SeekableOutput.h"

namespace zebtable::workbook {
namespace {

// The temporary file of the replacement as the container's output. The
// workbook comes record by record, a few bytes each: they are gathered into
// large writes.
class ReplacementOutput : public compound::SeekableOutput {
  public:
    explicit ReplacementOutput(zebfile::FileReplacement &File) : file_(File) { buffer_.reserve(BufferBytes); }
    void Write(const uint8_t *Data, size_t Length) override {
        // Flushing first keeps the file in order. For example, with 60000 bytes buffered and a
        // 10000-byte write, the 60000 go out and the buffer then holds 10000.
        if (buffer_.size() + Length > BufferBytes) Flush();
        if (Length >= BufferBytes) {
            file_.Write(Data, Length);
        } else {
            buffer_.insert(buffer_.end(), Data, Data + Length);
        }
    }
    // Buffered bytes belong at the old position, so they are written out before the file moves.
    void Seek(uint64_t Position) override {
        Flush();
        file_.Seek(Position);
    }
    void Flush() {
        if (!buffer_.empty()) file_.Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

  private:
    static constexpr size_t BufferBytes = size_t{1} << 16;
    zebfile::FileReplacement &file_;
    std::vector<uint8_t> buffer_;
};

}  // namespace

class CompoundFileWriter::Impl : public ByteSink {
  public:
    explicit Impl(zebfile::FileReplacement &File) : output_(File), container_(output_, u"Workbook") {}

    void Write(const uint8_t *Data, size_t Length) override { container_.Write(Data, Length); }
    void Overwrite(uint64_t Position, const uint8_t *Data, size_t Length) override {
        container_.Overwrite(Position, Data, Length);
    }
    void Close() {
        // The container writes its directory and tables through output_, so output_ is flushed
        // only after that; in the other order those last bytes would stay in memory.
        container_.Close();
        output_.Flush();
    }

  private:
    // Declared before container_, so it is built first and outlives the reference the container
    // keeps.
    ReplacementOutput output_;
    compound::CompoundStreamWriter container_;
};

CompoundFileWriter::CompoundFileWriter(zebfile::FileReplacement &File) : impl_(std::make_unique<Impl>(File)) {}

CompoundFileWriter::~CompoundFileWriter() = default;

ByteSink &CompoundFileWriter::Workbook() { return *impl_; }

void CompoundFileWriter::Close() { impl_->Close(); }

}  // namespace zebtable::workbook
