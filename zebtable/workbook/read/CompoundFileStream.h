// The "Workbook" stream of an OLE2 compound file, read through the project's
// compound-file reader (zebtable/workbook/compound), as an input of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "RandomAccessInput.h"

namespace zebtable::compound {
class RandomAccessInput;
class CompoundStream;
}  // namespace zebtable::compound

namespace zebtable::workbook {

class CompoundFileStream : public compound::RandomAccessInput {
  public:
    // Opens the file at Path. Raises WorkbookError when it cannot be opened,
    // is not a compound file, or holds no BIFF8 workbook stream.
    static std::unique_ptr<CompoundFileStream> OpenFile(const std::string &Path);
    // The same for a file's bytes in memory, which must outlive the stream.
    static std::unique_ptr<CompoundFileStream> OpenBytes(std::span<const uint8_t> Bytes);

    ~CompoundFileStream() override;
    CompoundFileStream(const CompoundFileStream &) = delete;
    CompoundFileStream &operator=(const CompoundFileStream &) = delete;

    uint64_t Size() const override;
    // Raises WorkbookError when the container's sectors cannot be read.
    void Read(uint64_t Offset, size_t Count, uint8_t *Dest) override;

  private:
    CompoundFileStream(std::unique_ptr<compound::RandomAccessInput> Input, const std::string &Name);

    std::unique_ptr<compound::RandomAccessInput> input_;
    std::unique_ptr<compound::CompoundStream> stream_;
};

}  // namespace zebtable::workbook
