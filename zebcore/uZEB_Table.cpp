/*
 * Works on one table's header and record slots inside the shared database image. The constructor
 * copies the stored header into the 36-byte CRC arrangement and reads the descriptors that fit.
 * After that, every count change goes through SetCount, which updates the copy and the image
 * together. AddRecord, RemoveRecord, ChangeDeleted and Compact keep RecordCount, DeletedCount and
 * FirstDeleted in step with each record's deleted bit. Record writes refresh the value indexes,
 * and UpdateCrcs recomputes the CRC words in the CRC layout only.
 */
#include "uZEB_Table.h"

#include <algorithm>
#include <cstring>

#include "uDBHash.h"
#include "uZEB_Bytes.h"
#include "uZEB_Database.h"
#include "uZEB_Errors.h"

namespace zeb {

TzebTable::TzebTable(TzebDatabase &Database, int32_t DirIndex, const TableEntry &Entry, uint64_t &StructureBudget)
    : database_(Database), dirIndex_(DirIndex) {
    // Keeps the directory bytes up to the first zero, or all four when none is zero.
    name_.assign(reinterpret_cast<const char *>(Entry.TableName),
                 static_cast<size_t>(std::find(Entry.TableName, Entry.TableName + 4, 0) - Entry.TableName));
    const TzebStream &stream = Database.Stream();
    headerPos_ = Database.TableDataBase() + Entry.TableOffset;
    // Only the header position is set then; the table has no fields and zero counts.
    if (headerPos_ > stream.Length()) {
        beyondEnd_ = true;
        return;
    }

    uint32_t headerSize;
    if (Database.CrcLayout()) {
        headerSize = CrcHeaderSize;
        stream.ReadAt(headerPos_, header_.data(), CrcHeaderSize);
    } else {
        // The sum layout's 28 bytes, mapped into the CRC arrangement.
        headerSize = SumHeaderSize;
        uint8_t scratch[SumHeaderSize] = {};
        stream.ReadAt(headerPos_, scratch, SumHeaderSize);
        // Stored bytes 4..16 land at copy offsets 0..12 and bytes 16..28 at 16..28. The first four
        // stored bytes are not kept, and copy offsets 12..16 and 28..36, HeaderCrc among them,
        // stay zero.
        std::copy(scratch + 4, scratch + 16, header_.begin());
        std::copy(scratch + 16, scratch + 28, header_.begin() + 16);
    }
    capacity_ = HeaderWord16(OffCapacity);
    recordSize_ = HeaderWord16(OffRecordSize);
    recordCount_ = HeaderWord16(OffRecordCount);
    deletedCount_ = HeaderWord16(OffDeletedCount);

    // Only descriptors that lie wholly inside the image are read.
    const uint64_t first = headerPos_ + headerSize;
    const uint64_t stored = StoredFieldCount();
    // room counts the whole descriptors between the end of the header and the end of the image.
    // With 5 stored and room for 3, only 3 fields are made and charged to the budget.
    const uint64_t room = stream.Length() > first ? (stream.Length() - first) / TzebField::DescriptorSize : 0;
    const uint64_t present = std::min(stored, room);
    const uint64_t claimed = headerSize + present * TzebField::DescriptorSize;
    // The check comes before the budget is lowered and before any field exists, so a table that
    // fails leaves the budget as it was.
    if (claimed > StructureBudget) throw FormatError("tables overlap beyond what the file holds");
    StructureBudget -= claimed;
    fields_.reserve(static_cast<size_t>(present));
    for (uint64_t i = 0; i < present; ++i) {
        uint8_t descriptor[TzebField::DescriptorSize];
        stream.ReadAt(first + i * TzebField::DescriptorSize, descriptor, sizeof descriptor);
        fields_.push_back(std::make_unique<TzebField>(*this, descriptor));
    }
    fieldsByName_.Build(fields_);
    // This uses the stored count, not the present one, so the slots stay where the file puts them
    // even when descriptors are cut off.
    dataPos_ = first + stored * TzebField::DescriptorSize;
    currentRecord_ = 0;
    if (Database.CrcLayout()) dataCrc_ = stream.ReadU32(DataCrcPos());
}

TzebTable::~TzebTable() = default;

void TzebTable::MoveBlock(int64_t Delta) {
    headerPos_ += static_cast<uint64_t>(Delta);
    dataPos_ += static_cast<uint64_t>(Delta);
}

uint16_t TzebTable::HeaderWord16(uint32_t Offset) const { return DecodeFixed16(&header_[Offset]); }

uint16_t TzebTable::StoredFieldCount() const { return HeaderWord16(OffFieldCount); }

TzebField *TzebTable::GetField(int32_t Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= fields_.size()) return nullptr;
    return fields_[static_cast<size_t>(Index)].get();
}

// Records --------------------------------------------------------------------

std::vector<uint8_t> TzebTable::ReadRecord(uint16_t Index) const {
    std::vector<uint8_t> data(recordSize_);
    ReadRecord(Index, data.data());
    return data;
}

void TzebTable::ReadRecord(uint16_t Index, uint8_t *Dest) const {
    std::memset(Dest, 0, recordSize_);  // bytes past the end of the image read as zeros
    database_.Stream().ReadAt(RecordPos(Index), Dest, recordSize_);
}

void TzebTable::WriteRecord(uint16_t Index, const uint8_t *Data) {
    if (Data == nullptr || Index >= AddressableRecords()) return;
    database_.Stream().WriteAt(RecordPos(Index), Data, recordSize_);
    // Every record write refreshes the value indexes already built, including AddRecord's zero
    // fill and ChangeDeleted's flag change.
    RebuildValueIndexes();
}

bool TzebTable::IsRecordDeleted(uint16_t Index) const {
    if (recordSize_ == 0) return false;  // no byte, so no deleted bit
    uint8_t last = 0;
    // The deleted flag is the high bit of the slot's last byte. A byte past the image reads 0, so
    // such a slot counts as live.
    database_.Stream().ReadAt(RecordPos(Index) + recordSize_ - 1, &last, 1);
    return (last & 0x80) != 0;
}

bool TzebTable::IsDeleted() const { return IsRecordDeleted(static_cast<uint16_t>(currentRecord_)); }

uint16_t TzebTable::GetFirstDeleted() const { return HeaderWord16(OffFirstDeleted); }

void TzebTable::SetCount(uint32_t Offset, uint16_t Value) {
    if (HeaderWord16(Offset) == Value) return;
    EncodeFixed16(&header_[Offset], Value);
    database_.Stream().WriteU16(headerPos_ + Offset, Value);
}

void TzebTable::SetCapacity(uint16_t Value) {
    capacity_ = Value;
    SetCount(OffCapacity, Value);
}

void TzebTable::SetRecordCount(uint16_t Value) {
    recordCount_ = Value;
    SetCount(OffRecordCount, Value);
}

void TzebTable::SetDeletedCount(uint16_t Value) {
    deletedCount_ = Value;
    SetCount(OffDeletedCount, Value);
}

void TzebTable::SetFirstDeleted(uint16_t Value) { SetCount(OffFirstDeleted, Value); }

uint16_t TzebTable::AddRecord(bool Grow) {
    // A stored FirstDeleted that names a live record is repaired first, so
    // that reuse never overwrites a live record.
    if (deletedCount_ != 0 && GetFirstDeleted() < AddressableRecords() && !IsRecordDeleted(GetFirstDeleted()))
        RecomputeFirstDeleted(NoRecord);

    uint16_t n;
    // Slots are tried in this order: the one FirstDeleted names, then a spare slot below Capacity,
    // then a new slot when Grow allows.
    if (deletedCount_ != 0 && GetFirstDeleted() < AddressableRecords()) {
        n = GetFirstDeleted();
        SetDeletedCount(deletedCount_ - 1);
        RecomputeFirstDeleted(n);  // n's deleted bit is still set
    } else if (recordCount_ < capacity_) {
        n = recordCount_;
        SetRecordCount(recordCount_ + 1);
    } else {
        // Growth needs Grow, room in the 16-bit Capacity and a table that is exactly full. A
        // header with RecordCount above Capacity never grows.
        if (!Grow || capacity_ == 0xFFFF || recordCount_ != capacity_) return NoRecord;
        // The new slot goes right after the last one; it must lie inside the
        // image, and the image must stay within 32-bit positions.
        TzebStream &stream = database_.Stream();
        const uint64_t at = RecordPos(recordCount_);
        if (at > stream.Length() || uint64_t{stream.Length()} + recordSize_ > TzebStream::MaxLength) return NoRecord;
        n = recordCount_;
        // Capacity goes up before the bytes go in. The database then adjusts this table's
        // directory entry and the tables from at onwards for RecordSize bytes inserted at at, and
        // the file size grows by as much.
        SetCapacity(capacity_ + 1);
        if (recordSize_ != 0) StreamInsertZeros(stream, at, recordSize_);
        database_.ShiftTableEntry(static_cast<uint32_t>(dirIndex_), 0, recordSize_);
        database_.ShiftTablesFrom(at, recordSize_);
        database_.SetFileSize(database_.CurrentSize() + recordSize_);
        // RecordCount rises after Capacity so that n is addressable for the WriteRecord below.
        SetRecordCount(recordCount_ + 1);
    }
    SetCurrentRecord(n);
    // Writing zeros also clears the deleted bit of a reused slot.
    const std::vector<uint8_t> zeros(recordSize_, 0);
    WriteRecord(n, zeros.data());
    return n;
}

bool TzebTable::RemoveRecord(uint16_t Index) {
    const uint16_t usable = AddressableRecords();
    if (Index >= usable) return false;
    const bool wasDeleted = IsRecordDeleted(Index);
    SetRecordCount(recordCount_ - 1);
    if (wasDeleted && deletedCount_ > 0) SetDeletedCount(deletedCount_ - 1);
    // usable - 1 - Index records move down one slot: with usable 5 and Index 1, records 2..4 go
    // into slots 1..3 and slot 4 is zeroed.
    StreamCloseGap(database_.Stream(), recordSize_, static_cast<uint32_t>(usable - 1 - Index), RecordPos(Index));
    // The removed record may have been FirstDeleted, so the first deleted record is searched
    // again. Otherwise a FirstDeleted above Index has moved down by one.
    if (wasDeleted) {
        RecomputeFirstDeleted(NoRecord);
    } else if (GetFirstDeleted() != NoRecord && GetFirstDeleted() > Index) {
        SetFirstDeleted(GetFirstDeleted() - 1);
    }
    SetCurrentRecord(Index);
    RebuildValueIndexes();
    return true;
}

void TzebTable::ChangeDeleted(uint16_t Index, bool Live) {
    // Set first because the field values checked below read the current record.
    SetCurrentRecord(Index);
    if (Index >= AddressableRecords() || recordSize_ == 0) return;
    if (IsRecordDeleted(Index) != Live) return;  // already in the requested state

    // A record made live must have a place in every value index; check all
    // before anything changes.
    if (Live && valueIndex_) {
        for (const auto &field : fields_) {
            if (const auto *entry = valueIndex_->Find(*field)) {
                TzebValueIndex::CheckValue(*entry, static_cast<int32_t>(field->GetAsInteger()));
            }
        }
    }

    std::vector<uint8_t> record = ReadRecord(Index);
    if (Live) {
        // Clearing the high bit of the last byte makes the record live; the else branch sets that
        // bit to delete it.
        record[recordSize_ - 1] &= 0x7F;
        if (deletedCount_ > 0) SetDeletedCount(deletedCount_ - 1);
        RecomputeFirstDeleted(Index);  // its bit is still set in the image
    } else {
        record[recordSize_ - 1] |= 0x80;
        if (deletedCount_ < 0xFFFF) SetDeletedCount(deletedCount_ + 1);
        SetFirstDeleted(Index);  // the record deleted last is reused first
    }
    WriteRecord(Index, record.data());
    // RecomputeFirstDeleted moves the current record while it scans, so Index is set again.
    SetCurrentRecord(Index);
}

void TzebTable::RecomputeFirstDeleted(uint16_t Exclude) {
    if (deletedCount_ == 0) {
        SetFirstDeleted(NoRecord);
        return;
    }
    if (recordCount_ == 0) return;
    const uint16_t usable = AddressableRecords();
    for (uint16_t i = 0; i < usable; ++i) {
        SetCurrentRecord(i);
        if (i != Exclude && IsRecordDeleted(i)) {
            SetFirstDeleted(i);
            return;
        }
    }
    // No deleted bit was found outside Exclude, so the count is brought back to 0 to agree with
    // the records.
    SetDeletedCount(0);
    SetFirstDeleted(NoRecord);
}

uint32_t TzebTable::Compact() {
    TzebStream &stream = database_.Stream();
    const uint16_t usable = AddressableRecords();
    // Live records close up in their order; slots are moved whole, and only
    // the parts inside the image.
    uint32_t kept = 0;
    std::vector<uint8_t> record(recordSize_);
    for (uint32_t i = 0; i < usable; ++i) {
        // Example: record 0 live, 1 deleted, 2 live. Record 2 moves to slot 1, kept ends at 2, one
        // record is removed and slot 2 is zeroed.
        if (IsRecordDeleted(static_cast<uint16_t>(i))) continue;
        if (i != kept) {
            std::fill(record.begin(), record.end(), 0);
            stream.ReadAt(RecordPos(i), record.data(), recordSize_);
            stream.WriteAt(RecordPos(kept), record.data(), recordSize_);
        }
        ++kept;
    }
    const uint32_t removed = usable - kept;
    if (removed > 0) {
        const std::vector<uint8_t> zeros(static_cast<size_t>(removed) * recordSize_, 0);
        stream.WriteAt(RecordPos(kept), zeros.data(), zeros.size());
        SetRecordCount(static_cast<uint16_t>(recordCount_ - removed));
    }
    SetDeletedCount(0);
    SetFirstDeleted(NoRecord);
    SetCurrentRecord(recordCount_);
    if (removed > 0) RebuildValueIndexes();
    return removed;
}

// Value index -----------------------------------------------------------------

BucketRef TzebTable::FindValue(std::string_view FieldName, int64_t Value, bool &FieldFound) {
    TzebField *field = GetFieldByName(FieldName);
    FieldFound = field != nullptr;
    if (!field) return nullptr;
    if (!valueIndex_) valueIndex_ = std::make_unique<TzebValueIndex>();
    TzebValueIndex::Entry *entry = valueIndex_->Find(*field);
    // A field's entry is built on its first lookup and reused after that.
    if (!entry) entry = valueIndex_->Build(*this, *field);
    if (!entry) throw IndexError("List index out of bounds (0)");  // string and float fields have no entry
    BucketRef bucket = valueIndex_->Lookup(*entry, Value);
    // The current record moves to the bucket's first record. When the bucket is missing or empty,
    // it moves to RecordCount, one past the last.
    SetCurrentRecord(bucket && !bucket->empty() ? (*bucket)[0] : recordCount_);
    return bucket;
}

void TzebTable::BuildValueIndex(const std::string &FieldName) {
    if (!valueIndex_) valueIndex_ = std::make_unique<TzebValueIndex>();
    if (TzebField *field = GetFieldByName(FieldName)) valueIndex_->Build(*this, *field);
}

void TzebTable::RebuildValueIndexes() {
    // Only indexes already built are refreshed, so a table that was never searched does no index
    // work on writes.
    if (valueIndex_ && !valueIndex_->Empty()) valueIndex_->RebuildAll(*this);
}

// Saving ----------------------------------------------------------------------

void TzebTable::UpdateCrcs(bool DoHeader, bool DoData) {
    if (!database_.CrcLayout()) return;
    const TzebStream &stream = database_.Stream();
    if (DoData) {
        // Descriptors and every slot, spare ones included; the part inside
        // the image.
        const uint64_t start = headerPos_ + CrcHeaderSize;
        const uint64_t length =
            uint64_t{StoredFieldCount()} * TzebField::DescriptorSize + uint64_t{recordSize_} * capacity_;
        const uint64_t inside = start < stream.Length() ? std::min<uint64_t>(length, stream.Length() - start) : 0;
        SetDataCrc(
            CalcCrc32(inside ? stream.Data() + start : header_.data(), static_cast<uint32_t>(inside), 0xFFFFFFFFu));
    }
    // The header CRC covers the copy's first 32 bytes, everything before the CRC word itself.
    if (DoHeader) SetHeaderCrc(CalcCrc32(header_.data(), OffHeaderCrc, 0xFFFFFFFFu));
}

uint64_t TzebTable::BlockEnd() const { return DataCrcPos() + (database_.CrcLayout() ? 4 : 0); }

void TzebTable::SetDataCrc(uint32_t Value) {
    if (Value == dataCrc_) return;
    dataCrc_ = Value;
    database_.Stream().WriteU32(DataCrcPos(), Value);
}

void TzebTable::SetHeaderCrc(uint32_t Value) {
    if (Value == DecodeFixed32(&header_[OffHeaderCrc])) return;
    EncodeFixed32(&header_[OffHeaderCrc], Value);
    database_.Stream().WriteU32(headerPos_ + OffHeaderCrc, Value);
}

}  // namespace zeb
