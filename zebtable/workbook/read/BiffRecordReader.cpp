#include "BiffRecordReader.h"

#include "BiffRecords.h"
#include "WorkbookError.h"

namespace zebtable::workbook {
namespace {

// Read from the source in pieces of this size: room for the largest record
// (a header and 65535 bytes) with plenty to spare.
constexpr size_t WindowSize = 256 * 1024;

}  // namespace

BiffRecordReader::BiffRecordReader(compound::RandomAccessInput &Source)
    : source_(Source), size_(Source.Size()), window_(WindowSize) {}

void BiffRecordReader::Seek(uint64_t Offset) {
    next_ = Offset;
    data_ = nullptr;
}

const uint8_t *BiffRecordReader::Window(uint64_t Offset, size_t Count) {
    if (Offset < windowStart_ || Offset + Count > windowStart_ + windowLength_) {
        windowStart_ = Offset;
        windowLength_ = static_cast<size_t>(std::min<uint64_t>(WindowSize, size_ - Offset));
        source_.Read(windowStart_, windowLength_, window_.data());
    }
    return window_.data() + (Offset - windowStart_);
}

bool BiffRecordReader::Next() {
    if (next_ > size_ || size_ - next_ < HeaderSize) return false;
    const uint8_t *header = Window(next_, HeaderSize);
    id_ = DecodeU16(header);
    length_ = DecodeU16(header + 2);
    offset_ = next_;
    if (size_ - offset_ - HeaderSize < length_) {
        Fail("its " + std::to_string(length_) + " bytes of data run past the end of the stream (" +
             std::to_string(size_) + " bytes)");
    }
    data_ = Window(offset_ + HeaderSize, length_);
    next_ = offset_ + HeaderSize + length_;
    return true;
}

std::optional<uint16_t> BiffRecordReader::PeekId() {
    if (next_ > size_ || size_ - next_ < HeaderSize) return std::nullopt;
    // Read aside, so that the current record's data stays where it is.
    uint8_t id[2];
    source_.Read(next_, sizeof id, id);
    return DecodeU16(id);
}

void BiffRecordReader::Fail(const std::string &What) const {
    throw WorkbookError("The workbook is damaged: " + RecordName(id_) + " at offset " + std::to_string(offset_) + ": " +
                        What + ".");
}

}  // namespace zebtable::workbook
