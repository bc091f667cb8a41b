// The "Workbook" stream of an OLE2 compound file, read through libgsf's
// MSOLE reader, as a ByteSource.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ByteSource.h"

namespace zebtable::formats::workbook {

class CompoundFileStream : public ByteSource {
  public:
    // Opens the file at Path. Raises WorkbookError when it cannot be opened,
    // is not a compound file, or holds no BIFF8 workbook stream.
    static std::unique_ptr<CompoundFileStream> OpenFile(const std::string &Path);
    // The same for a file's bytes in memory, which must outlive the stream.
    static std::unique_ptr<CompoundFileStream> OpenBytes(std::span<const uint8_t> Bytes);

    ~CompoundFileStream() override;
    CompoundFileStream(const CompoundFileStream &) = delete;
    CompoundFileStream &operator=(const CompoundFileStream &) = delete;

    uint64_t Size() const override { return size_; }
    // Raises WorkbookError when the container's sectors cannot be read.
    void Read(uint64_t Offset, size_t Count, uint8_t *Dest) override;

  private:
    struct Objects;
    CompoundFileStream(std::unique_ptr<Objects> Held, uint64_t Size);
    // Opens the compound file in Source, taking over the reference to it;
    // Name is what messages call the file.
    static std::unique_ptr<CompoundFileStream> Open(void *Source, const std::string &Name);

    std::unique_ptr<Objects> objects_;
    uint64_t size_;
};

}  // namespace zebtable::formats::workbook
