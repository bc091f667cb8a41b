// The records of a workbook stream, one at a time: a 16-bit identifier, a
// 16-bit length and that many bytes of data, little-endian. Every record is
// checked to lie inside the stream before its data is handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RandomAccessInput.h"

namespace zebtable::workbook {

class BiffRecordReader {
  public:
    static constexpr size_t HeaderSize = 4;

    // Reads Source, which must outlive the reader, from offset 0.
    explicit BiffRecordReader(compound::RandomAccessInput &Source);
    BiffRecordReader(const BiffRecordReader &) = delete;
    BiffRecordReader &operator=(const BiffRecordReader &) = delete;

    uint64_t StreamSize() const { return size_; }

    // The next record read will be the one at Offset.
    void Seek(uint64_t Offset);
    // Reads the next record. False when the stream has no room for another
    // record header; a record whose data runs past the end of the stream
    // raises WorkbookError.
    bool Next();
    // The identifier of the record after the current one, without reading
    // it; none when the stream has no room for its header.
    std::optional<uint16_t> PeekId();

    // The current record.
    uint16_t Id() const { return id_; }
    uint64_t Offset() const { return offset_; }
    size_t Length() const { return length_; }
    // Length() bytes, valid until the next Seek or Next.
    const uint8_t *Data() const { return data_; }

    // Raises WorkbookError for the current record: "<NAME> record at offset
    // <n>: <What>".
    [[noreturn]] void Fail(const std::string &What) const;

  private:
    // Makes [Offset, Offset + Count) of the stream, which must lie inside
    // it, available in the window; returns a pointer to its first byte.
    const uint8_t *Window(uint64_t Offset, size_t Count);

    compound::RandomAccessInput &source_;
    const uint64_t size_;
    std::vector<uint8_t> window_;
    uint64_t windowStart_ = 0;
    size_t windowLength_ = 0;

    uint64_t next_ = 0;  // offset of the next record
    uint16_t id_ = 0;
    uint64_t offset_ = 0;
    size_t length_ = 0;
    const uint8_t *data_ = nullptr;
};

}  // namespace zebtable::workbook
