// Where the compound-file reader reads from: a file on disk, or bytes in
// memory (tests and fuzzing). Reads outside Size() are the caller's fault;
// bytes that cannot be read raise CompoundError.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace zebtable::compound {

class RandomAccessInput {
  public:
    virtual ~RandomAccessInput() = default;
    virtual uint64_t Size() const = 0;
    virtual void Read(uint64_t Offset, size_t Count, uint8_t *Dest) = 0;
};

// Bytes that must outlive the input.
class MemoryInput : public RandomAccessInput {
  public:
    explicit MemoryInput(std::span<const uint8_t> Bytes) : bytes_(Bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    void Read(uint64_t Offset, size_t Count, uint8_t *Dest) override {
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(Offset), Count, Dest);
    }

  private:
    std::span<const uint8_t> bytes_;
};

// A file opened by its UTF-8 path (wide on Windows, so any name opens).
class FileInput : public RandomAccessInput {
  public:
    // Raises CompoundError (CannotRead) when the file cannot be opened.
    explicit FileInput(const std::string &Path);
    uint64_t Size() const override { return size_; }
    void Read(uint64_t Offset, size_t Count, uint8_t *Dest) override;

  private:
    std::ifstream file_;
    uint64_t size_ = 0;
};

}  // namespace zebtable::compound
