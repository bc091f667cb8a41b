#include "SharedStrings.h"

#include "ContinuedRecord.h"

namespace zebtable::workbook {

void SharedStrings::Read(BiffRecordReader &Reader) {
    text_.clear();
    ends_.clear();
    ContinuedRecord record(Reader);
    record.U32();  // how often cells refer to the table: not needed
    const uint32_t count = record.U32();
    // Each string takes at least three bytes, which the records must hold:
    // a count beyond them fails on reading, before it can cost memory.
    for (uint32_t i = 0; i < count; ++i) {
        record.ReadString(text_);
        ends_.push_back(text_.size());
    }
}

}  // namespace zebtable::workbook
