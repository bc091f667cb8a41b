// Where the compound-file writer puts its bytes: a file it may seek back in
// (the header and patched records are written after what follows them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zebtable::compound {

class SeekableOutput {
  public:
    virtual ~SeekableOutput() = default;
    // Writes at the current position. Raises std::runtime_error on failure.
    virtual void Write(const uint8_t *Data, size_t Length) = 0;
    // Moves the current position to Position bytes from the start.
    virtual void Seek(uint64_t Position) = 0;
};

// An output into memory, for tests and fuzz seeds.
class MemoryOutput : public SeekableOutput {
  public:
    void Write(const uint8_t *Data, size_t Length) override {
        if (position_ + Length > bytes_.size()) bytes_.resize(position_ + Length);
        std::copy_n(Data, Length, bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
        position_ += Length;
    }
    void Seek(uint64_t Position) override {
        if (Position > bytes_.size()) bytes_.resize(Position);
        position_ = static_cast<size_t>(Position);
    }
    const std::vector<uint8_t> &Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

}  // namespace zebtable::compound
