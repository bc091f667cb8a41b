// TzebTable: one table of the directory. Owns its field descriptors and its
// value index; works on its header and record slots in the database image.
//
// Tables whose stored header breaks the format's rules are handled without
// trusting it: only records below both RecordCount and Capacity are
// addressable, nothing is written outside the table's slots or the image, and
// the counts never wrap below 0. The counts are held in the image, in the
// header copy and in members read without decoding; only the setters change
// them, all three together.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uZEB_Field.h"
#include "uZEB_NameIndex.h"
#include "uZEB_ValueIndex.h"

namespace zeb {

class TzebDatabase;

// One directory entry as the loader hands it over.
struct TableEntry {
    uint8_t TableName[4];
    uint32_t TableOffset;
};

class TzebTable {
  public:
    static constexpr uint16_t NoRecord = 0xFFFF;
    // Offsets in the 36-byte header copy (the CRC-layout arrangement).
    static constexpr uint32_t CrcHeaderSize = 36;
    static constexpr uint32_t SumHeaderSize = 28;
    static constexpr uint32_t OffRecordSize = 4, OffCapacity = 16, OffRecordCount = 18, OffDeletedCount = 20,
                              OffFirstDeleted = 22, OffFieldCount = 24, OffHeaderCrc = 32;

    // StructureBudget: how many more bytes of headers and descriptors the
    // file may still provide; lowered by this table's. Raises FormatError
    // when the table would exceed it (tables that overlap each other).
    TzebTable(TzebDatabase &Database, int32_t DirIndex, const TableEntry &Entry, uint64_t &StructureBudget);
    ~TzebTable();
    TzebTable(const TzebTable &) = delete;
    TzebTable &operator=(const TzebTable &) = delete;

    // The name as the directory entry stores it, up to the first zero byte.
    const std::string &Name() const { return name_; }

    // Where the table lies: its header, and its first record slot after the
    // descriptors. Positions in the image.
    uint64_t HeaderPos() const { return headerPos_; }
    uint64_t DataPos() const { return dataPos_; }
    // The table's block moved by Delta bytes in the image.
    void MoveBlock(int64_t Delta);
    // The directory entry that located the table.
    int32_t DirIndex() const { return dirIndex_; }
    // The header lay beyond the end of the image: the table is left out.
    bool BeyondEnd() const { return beyondEnd_; }

    // The header copy, as the image holds it; the counts below are its words,
    // changed only through the setters that write both.
    const std::array<uint8_t, CrcHeaderSize> &Header() const { return header_; }
    uint16_t RecordSize() const { return recordSize_; }
    uint16_t Capacity() const { return capacity_; }
    uint16_t RecordCount() const { return recordCount_; }
    uint16_t DeletedCount() const { return deletedCount_; }
    // TableDataCrc as the image holds it (CRC layout only).
    uint32_t DataCrc() const { return dataCrc_; }

    // The record the field values read and write.
    int32_t CurrentRecord() const { return currentRecord_; }

    // The field descriptors present in the file, in stored order.
    const std::vector<std::unique_ptr<TzebField>> &Fields() const { return fields_; }
    // The value indexes built so far; none before the first lookup.
    TzebValueIndex *ValueIndex() { return valueIndex_.get(); }
    // The database whose image holds the table.
    TzebDatabase &Database() { return database_; }
    const TzebDatabase &Database() const { return database_; }

    // Lookups ----------------------------------------------------------------
    TzebField *GetField(int32_t Index) const;
    // The first field of that name, in constant time; Name may also be a
    // zero-terminated text, of which no more than five bytes are read.
    TzebField *GetFieldByName(std::string_view Name) const { return fieldsByName_.Find(NameKey(Name)); }
    TzebField *GetFieldByName(const char *Name) const { return fieldsByName_.Find(NameKey(Name)); }
    // The descriptors present in the file (the stored FieldCount unless the
    // descriptors run past the end of the image).
    int32_t GetFieldCount() const { return static_cast<int32_t>(fields_.size()); }
    uint16_t StoredFieldCount() const;
    void SetCurrentRecord(int32_t Index) { currentRecord_ = Index; }

    // Records that may be read and written: below RecordCount and Capacity.
    uint16_t AddressableRecords() const { return recordCount_ < capacity_ ? recordCount_ : capacity_; }
    // Stream position of record slot Index.
    uint64_t RecordPos(int64_t Index) const { return dataPos_ + static_cast<uint64_t>(Index) * recordSize_; }

    // Records ------------------------------------------------------------------
    // Record slot Index: RecordSize bytes, those past the end of the image
    // read as zeros.
    std::vector<uint8_t> ReadRecord(uint16_t Index) const;
    // The same into Dest, which holds RecordSize bytes.
    void ReadRecord(uint16_t Index, uint8_t *Dest) const;
    // Writes Data (RecordSize bytes) to slot Index and rebuilds the value
    // indexes. Does nothing for a slot that is not addressable.
    void WriteRecord(uint16_t Index, const uint8_t *Data);
    bool IsDeleted() const;
    bool IsRecordDeleted(uint16_t Index) const;
    uint16_t GetFirstDeleted() const;

    void SetCapacity(uint16_t Value);
    void SetRecordCount(uint16_t Value);
    void SetDeletedCount(uint16_t Value);
    void SetFirstDeleted(uint16_t Value);

    // The new record's index, or NoRecord when nothing was added.
    uint16_t AddRecord(bool Grow);
    // Removes an addressable record and closes the gap; returns false and
    // changes nothing for any other index.
    bool RemoveRecord(uint16_t Index);
    // A record that already has the requested state is left as it is.
    // Raises IndexError, changing nothing, when a value index cannot take the
    // record back (Live true and its value has no slot).
    void ChangeDeleted(uint16_t Index, bool Live);
    void RecomputeFirstDeleted(uint16_t Exclude);
    // Removes every deleted record in one pass, rebuilding the value indexes
    // once; returns how many were removed.
    uint32_t Compact();

    // Value index ----------------------------------------------------------------
    // The bucket of Value for the named field: none when the table has no such
    // field (the current record is then unchanged) or no live record holds
    // Value. Raises IndexError for fields and values that cannot be indexed.
    BucketRef FindValue(std::string_view FieldName, int64_t Value, bool &FieldFound);
    void BuildValueIndex(const std::string &FieldName);
    void RebuildValueIndexes();

    // Saving (CRC layout) ----------------------------------------------------
    void UpdateCrcs(bool DoHeader, bool DoData);
    void SetDataCrc(uint32_t Value);
    void SetHeaderCrc(uint32_t Value);
    // Position of the TableDataCrc word, right after the last slot.
    uint64_t DataCrcPos() const { return dataPos_ + static_cast<uint64_t>(recordSize_) * capacity_; }
    // One past the last byte of the table's block: its header, descriptors,
    // slots and, in the CRC layout, TableDataCrc.
    uint64_t BlockEnd() const;

  private:
    void SetCount(uint32_t Offset, uint16_t Value);
    uint16_t HeaderWord16(uint32_t Offset) const;

    TzebDatabase &database_;
    const int32_t dirIndex_;
    std::string name_;
    uint64_t headerPos_ = 0;
    uint64_t dataPos_ = 0;
    bool beyondEnd_ = false;
    std::array<uint8_t, CrcHeaderSize> header_{};
    uint16_t recordSize_ = 0;
    uint16_t capacity_ = 0;
    uint16_t recordCount_ = 0;
    uint16_t deletedCount_ = 0;
    uint32_t dataCrc_ = 0;
    int32_t currentRecord_ = 0;
    std::vector<std::unique_ptr<TzebField>> fields_;
    TzebNameIndex<TzebField> fieldsByName_;
    std::unique_ptr<TzebValueIndex> valueIndex_;
};

}  // namespace zeb
