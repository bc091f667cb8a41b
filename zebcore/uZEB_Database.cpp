#include "uZEB_Database.h"

#include <algorithm>
#include <cstdint>

#include "FileReplacement.h"
#include "WriterLock.h"
#include "uDBHash.h"
#include "uZEB_Bytes.h"
#include "uZEB_FileSystem.h"

namespace zeb {

TzebDatabase::TzebDatabase(const std::string &FileName, bool CrcLayout) : fileName_(FileName), crcLayout_(CrcLayout) {
    // The version read is the one whose stamp is the same before and after
    // the read; a file rewritten in place meanwhile is read again.
    for (int attempt = 0;; ++attempt) {
        const zebfile::FileStamp before = zebfile::StampOf(FileName);
        fs::ReadWholeFile(FileName, stream_.Buffer());
        if (zebfile::SameVersion(before, zebfile::StampOf(FileName)) || attempt == 2) break;
    }
    Load();
}

TzebDatabase::TzebDatabase(std::vector<uint8_t> Image, const std::string &FileName, bool CrcLayout)
    : fileName_(FileName), crcLayout_(CrcLayout) {
    stream_.Buffer() = std::move(Image);
    Load();
}

TzebDatabase::~TzebDatabase() = default;

void TzebDatabase::Load() {
    // Table headers and descriptors each take their bytes of the file; tables
    // that together claim more than the file holds overlap, and are refused
    // rather than built many times over. The allowance covers headers that
    // stand at the very end of a file.
    uint64_t structureBudget = uint64_t{stream_.Length()} + 1024;
    if (crcLayout_) LoadCrcLayout(structureBudget);
    else LoadSumLayout(structureBudget);
    tablesByName_.Build(tables_);
}

void TzebDatabase::LoadCrcLayout(uint64_t &StructureBudget) {
    stream_.ReadAt(0, header_.data(), CrcHeaderSize);
    currentSize_ = DecodeFixed32(&header_[OffFileSize]);
    const int32_t stored = static_cast<int32_t>(DecodeFixed32(&header_[OffTableCount]));
    tableCount_ = stored;
    if (stored <= 0) return;
    dirEntryCount_ = static_cast<uint32_t>(stored);

    // Entries past the end of the image cannot locate a table: they count as
    // tables beyond the end, without being read one by one.
    const uint64_t inImage = stream_.Length() > CrcHeaderSize ? (stream_.Length() - CrcHeaderSize) / CrcEntrySize : 0;
    readableEntries_ = static_cast<uint32_t>(std::min<uint64_t>(dirEntryCount_, inImage));
    tableCount_ = static_cast<int32_t>(readableEntries_);
    for (uint32_t i = 0; i < readableEntries_; ++i) AddTable(static_cast<int32_t>(i), ReadEntry(i), StructureBudget);
}

void TzebDatabase::LoadSumLayout(uint64_t &StructureBudget) {
    currentSize_ = stream_.Length();
    EncodeFixed32(&header_[OffFileSize], currentSize_);
    // The directory ends at the first entry whose first byte is 0, or at the
    // end of the image when the end marker is missing.
    uint32_t n = 0;
    while (true) {
        uint64_t pos = 4 + uint64_t{n} * SumEntrySize;
        if (pos >= stream_.Length() || stream_.Data()[pos] == 0) break;
        ++n;
    }
    dirEntryCount_ = readableEntries_ = n;
    tableCount_ = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) AddTable(static_cast<int32_t>(i), ReadEntry(i), StructureBudget);
    EncodeFixed32(&header_[OffTableCount], static_cast<uint32_t>(tableCount_));
}

void TzebDatabase::AddTable(int32_t DirIndex, const TableEntry &Entry, uint64_t &StructureBudget) {
    auto table = std::make_unique<TzebTable>(*this, DirIndex, Entry, StructureBudget);
    if (table->BeyondEnd()) {
        --tableCount_;
        return;
    }
    tables_.push_back(std::move(table));
}

uint64_t TzebDatabase::TableDataBase() const {
    return crcLayout_ ? CrcHeaderSize + uint64_t{dirEntryCount_} * CrcEntrySize + 4
                      : 4 + uint64_t{dirEntryCount_} * SumEntrySize + 4;
}

TzebTable *TzebDatabase::GetTable(int32_t Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= tables_.size()) return nullptr;
    return tables_[static_cast<size_t>(Index)].get();
}

uint64_t TzebDatabase::EntryPos(uint32_t Index) const {
    return crcLayout_ ? CrcHeaderSize + uint64_t{Index} * CrcEntrySize : 4 + uint64_t{Index} * SumEntrySize;
}

uint64_t TzebDatabase::EntryOffsetPos(uint32_t Index) const { return EntryPos(Index) + (crcLayout_ ? 4 : 8); }

TableEntry TzebDatabase::ReadEntry(uint32_t Index) const {
    TableEntry entry{};
    stream_.ReadAt(EntryPos(Index), entry.TableName, sizeof entry.TableName);
    entry.TableOffset = stream_.ReadU32(EntryOffsetPos(Index));
    return entry;
}

void TzebDatabase::ShiftTableEntry(uint32_t Index, int32_t OffsetDelta, int32_t SizeDelta) {
    const uint64_t pos = EntryOffsetPos(Index);
    stream_.WriteU32(pos, stream_.ReadU32(pos) + static_cast<uint32_t>(OffsetDelta));
    if (!crcLayout_) stream_.WriteU32(pos + 4, stream_.ReadU32(pos + 4) + static_cast<uint32_t>(SizeDelta));
    // The table of that directory entry, found by its directory index: list
    // positions differ from directory indexes once a table was dropped.
    for (auto &table : tables_) {
        if (table->DirIndex() == static_cast<int32_t>(Index)) {
            table->MoveBlock(OffsetDelta);
        }
    }
}

void TzebDatabase::ShiftTablesFrom(uint64_t Position, uint32_t Count) {
    if (Count == 0) return;
    const uint64_t base = TableDataBase();
    size_t next = 0;  // the tables are in directory order
    for (uint32_t d = 0; d < readableEntries_; ++d) {
        TzebTable *table = next < tables_.size() && tables_[next]->DirIndex() == static_cast<int32_t>(d)
                               ? tables_[next++].get()
                               : nullptr;
        const uint64_t pos = EntryOffsetPos(d);
        const uint32_t offset = stream_.ReadU32(pos);
        // An offset that would wrap points far beyond the image and stays.
        if (base + offset < Position || offset > UINT32_MAX - Count) continue;
        stream_.WriteU32(pos, offset + Count);
        if (table) {
            table->MoveBlock(Count);
        }
    }
}

uint32_t TzebDatabase::ComputeCheckWord() const {
    if (crcLayout_) return CalcCrc32(header_.data(), 20, 0xFFFFFFFFu);
    // The byte sum from position 4 to the end, in pieces that fit the
    // routine's signed length.
    uint32_t sum = 0;
    uint64_t pos = 4;
    while (pos < stream_.Length()) {
        uint64_t piece = std::min<uint64_t>(stream_.Length() - pos, 0x40000000u);
        sum += CalcByteSum(stream_.Data() + pos, static_cast<int32_t>(piece));
        pos += piece;
    }
    return sum;
}

void TzebDatabase::WriteHeaderToStream() { stream_.WriteAt(0, header_.data(), CrcHeaderSize); }

void TzebDatabase::SetFileSize(uint32_t Value) {
    if (!crcLayout_) return;
    currentSize_ = Value;
    EncodeFixed32(&header_[OffFileSize], Value);
    EncodeFixed32(&header_[OffHeaderCrc], ComputeCheckWord());
    WriteHeaderToStream();
}

void TzebDatabase::WriteCheckWords() {
    SetFileSize(stream_.Length());
    const uint32_t value = ComputeCheckWord();
    if (!crcLayout_) {
        stream_.WriteU32(0, value);
        return;
    }
    stream_.WriteU32(OffHeaderCrc, value);
    // The directory as stored: its own entry count, whatever number of tables
    // was made available.
    const uint64_t dirBytes = uint64_t{dirEntryCount_} * CrcEntrySize;
    const uint64_t inImage =
        stream_.Length() > CrcHeaderSize ? std::min<uint64_t>(dirBytes, stream_.Length() - CrcHeaderSize) : 0;
    uint32_t crc = CalcCrc32(stream_.Data() + std::min<uint64_t>(CrcHeaderSize, stream_.Length()),
                             static_cast<uint32_t>(inImage), 0xFFFFFFFFu);
    stream_.WriteU32(CrcHeaderSize + dirBytes, crc);
}

void TzebDatabase::Save() {
    WriteCheckWords();
    for (auto &table : tables_) table->UpdateCrcs(true, true);
    // A save writes the image whatever the file on disk holds now: whether
    // another program's change may be replaced is the caller's rule. It takes
    // turns with other writers (waiting for another process's lock) and never
    // waits for the lock of the action around it.
    const auto lock = zebfile::WriterLock::TakeForSave(fileName_);
    zebfile::ReplaceFile(fileName_, stream_.Data(), stream_.Length());
}

void TzebDatabase::Compact() {
    for (auto &table : tables_) table->Compact();
}

}  // namespace zeb
