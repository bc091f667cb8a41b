#include "ContinuedRecord.h"

#include <algorithm>

#include "BiffRecords.h"
#include "WorkbookError.h"
#include "formats/Utf8.h"

namespace zebtable::workbook {

using namespace zebtable::formats;
namespace {

constexpr uint8_t WideCharacters = 0x01;
constexpr uint8_t HasPhoneticData = 0x04;
constexpr uint8_t HasFormattingRuns = 0x08;
constexpr uint32_t FormattingRunSize = 4;

}  // namespace

ContinuedRecord::ContinuedRecord(BiffRecordReader &Reader)
    : reader_(Reader),
      firstId_(Reader.Id()),
      firstOffset_(Reader.Offset()),
      data_(Reader.Data()),
      length_(Reader.Length()) {}

void ContinuedRecord::FailEnded(uint64_t EndOffset) const {
    throw WorkbookError("The workbook is damaged: " + RecordName(firstId_) + " at offset " +
                        std::to_string(firstOffset_) + ": its data ends at offset " + std::to_string(EndOffset) +
                        ", before all that it announces, and no CONTINUE record follows.");
}

void ContinuedRecord::NextSegment() {
    const uint64_t end = reader_.Offset() + BiffRecordReader::HeaderSize + length_;
    if (!reader_.Next() || reader_.Id() != RecordId::Continue) FailEnded(end);
    data_ = reader_.Data();
    length_ = reader_.Length();
    position_ = 0;
}

uint8_t ContinuedRecord::U8() {
    while (position_ == length_) NextSegment();
    return data_[position_++];
}

uint16_t ContinuedRecord::U16() {
    const uint8_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t ContinuedRecord::U32() {
    const uint16_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
}

void ContinuedRecord::Skip(uint64_t Count) {
    for (;;) {
        const size_t part = static_cast<size_t>(std::min<uint64_t>(Count, length_ - position_));
        position_ += part;
        Count -= part;
        if (Count == 0) return;
        NextSegment();
    }
}

void ContinuedRecord::ReadString(std::string &Out) {
    const uint16_t count = U16();
    const uint8_t options = U8();
    const uint16_t runs = (options & HasFormattingRuns) != 0 ? U16() : 0;
    const uint32_t phonetic = (options & HasPhoneticData) != 0 ? U32() : 0;
    ReadCharacters(count, (options & WideCharacters) != 0, Out);
    Skip(uint64_t{runs} * FormattingRunSize);
    Skip(phonetic);
}

void ContinuedRecord::ReadCharacters(size_t Count, bool Wide, std::string &Out) {
    Utf16ToUtf8 text(Out);
    while (Count > 0) {
        if (position_ == length_) {
            NextSegment();
            Wide = (U8() & WideCharacters) != 0;
            continue;
        }
        const size_t unit = Wide ? 2 : 1;
        const size_t available = std::min(Count, (length_ - position_) / unit);
        if (available == 0) {
            reader_.Fail("a UTF-16 character of a string is split between this record and the next");
        }
        const uint8_t *p = data_ + position_;
        for (size_t i = 0; i < available; ++i, p += unit) {
            text.Add(Wide ? static_cast<char16_t>(DecodeU16(p)) : static_cast<char16_t>(*p));
        }
        position_ += available * unit;
        Count -= available;
    }
    text.Finish();
}

}  // namespace zebtable::workbook
