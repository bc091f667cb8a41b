// A record whose data goes on in the CONTINUE records after it (the shared
// string table, a formula's STRING, a long LABEL), read as one sequence, and
// the BIFF8 strings inside such records.
//
// A string's characters are stored one byte each (code points up to U+00FF)
// or as UTF-16LE, as its option byte says. When the characters reach the end
// of a record, the CONTINUE record that holds the rest starts with a new
// option byte for them; everything else simply goes on in the next record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "BiffRecordReader.h"

namespace zebtable::workbook {

class ContinuedRecord {
  public:
    // Starts at the data of the reader's current record. The reader moves on
    // to the CONTINUE records as they are needed; data that runs past the
    // last of them raises WorkbookError naming the first record.
    explicit ContinuedRecord(BiffRecordReader &Reader);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    void Skip(uint64_t Count);

    // A string with a 16-bit character count, an option byte, the counts of
    // its formatting runs and phonetic data when the options say so, its
    // characters, then those runs and data (skipped). Appends the characters
    // to Out as UTF-8; an unpaired UTF-16 surrogate becomes U+FFFD.
    void ReadString(std::string &Out);

  private:
    void ReadCharacters(size_t Count, bool Wide, std::string &Out);
    // Moves to the next CONTINUE record.
    void NextSegment();
    [[noreturn]] void FailEnded(uint64_t EndOffset) const;

    BiffRecordReader &reader_;
    const uint16_t firstId_;
    const uint64_t firstOffset_;
    const uint8_t *data_;
    size_t length_;
    size_t position_ = 0;
};

}  // namespace zebtable::workbook
