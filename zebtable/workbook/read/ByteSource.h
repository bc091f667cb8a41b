// Where the bytes of a workbook stream come from: the stream inside a
// compound file, or a buffer in memory (tests and fuzzing).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zebtable::formats::workbook {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Copies the Count bytes at Offset to Dest. The caller keeps
    // Offset + Count <= Size(); bytes that cannot be read raise WorkbookError.
    virtual void Read(uint64_t Offset, size_t Count, uint8_t *Dest) = 0;
};

// A stream held in memory; the bytes must outlive the source.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const uint8_t> Bytes) : bytes_(Bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    void Read(uint64_t Offset, size_t Count, uint8_t *Dest) override {
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(Offset), Count, Dest);
    }

  private:
    std::span<const uint8_t> bytes_;
};

}  // namespace zebtable::formats::workbook
