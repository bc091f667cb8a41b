#include "uZEB_Database.h"

#include <algorithm>
#include <cstdint>

#include "FileReplacement.h"
#include "WriterLock.h"
#include "uDBHash.h"
#include "uZEB_Bytes.h"
#include "uZEB_FileSystem.h"

namespace zeb {

TzebDatabase::TzebDatabase(const std::string &FileName, bool CrcLayout)
    : FileName(FileName), CrcLayout(CrcLayout) {
    // The version read is the one whose stamp is the same before and after
    // the read; a file rewritten in place meanwhile is read again.
    for (int attempt = 0;; ++attempt) {
        const zebfile::FileStamp before = zebfile::StampOf(FileName);
        fs::ReadWholeFile(FileName, Stream.Buffer());
        readVersion_ = zebfile::StampOf(FileName);
        if (zebfile::SameVersion(before, *readVersion_) || attempt == 2) break;
    }
    Load();
}

TzebDatabase::TzebDatabase(std::vector<uint8_t> Image, const std::string &FileName, bool CrcLayout)
    : FileName(FileName), CrcLayout(CrcLayout) {
    Stream.Buffer() = std::move(Image);
    Load();
}

TzebDatabase::~TzebDatabase() = default;

void TzebDatabase::Load() {
    // Table headers and descriptors each take their bytes of the file; tables
    // that together claim more than the file holds overlap, and are refused
    // rather than built many times over. The allowance covers headers that
    // stand at the very end of a file.
    uint64_t structureBudget = uint64_t{Stream.Length()} + 1024;
    if (CrcLayout)
        LoadCrcLayout(structureBudget);
    else
        LoadSumLayout(structureBudget);
    tablesByName_.Build(Tables);
}

void TzebDatabase::LoadCrcLayout(uint64_t &StructureBudget) {
    Stream.ReadAt(0, Header.data(), CrcHeaderSize);
    CurrentSize = DecodeFixed32(&Header[OffFileSize]);
    const int32_t stored = static_cast<int32_t>(DecodeFixed32(&Header[OffTableCount]));
    tableCount_ = stored;
    if (stored <= 0) return;
    dirEntryCount_ = static_cast<uint32_t>(stored);

    // Entries past the end of the image cannot locate a table: they count as
    // tables beyond the end, without being read one by one.
    const uint64_t inImage = Stream.Length() > CrcHeaderSize ? (Stream.Length() - CrcHeaderSize) / CrcEntrySize : 0;
    readableEntries_ = static_cast<uint32_t>(std::min<uint64_t>(dirEntryCount_, inImage));
    tableCount_ = static_cast<int32_t>(readableEntries_);
    for (uint32_t i = 0; i < readableEntries_; ++i) AddTable(static_cast<int32_t>(i), ReadEntry(i), StructureBudget);
}

void TzebDatabase::LoadSumLayout(uint64_t &StructureBudget) {
    CurrentSize = Stream.Length();
    EncodeFixed32(&Header[OffFileSize], CurrentSize);
    // The directory ends at the first entry whose first byte is 0, or at the
    // end of the image when the end marker is missing.
    uint32_t n = 0;
    while (true) {
        uint64_t pos = 4 + uint64_t{n} * SumEntrySize;
        if (pos >= Stream.Length() || Stream.Data()[pos] == 0) break;
        ++n;
    }
    dirEntryCount_ = readableEntries_ = n;
    tableCount_ = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) AddTable(static_cast<int32_t>(i), ReadEntry(i), StructureBudget);
    EncodeFixed32(&Header[OffTableCount], static_cast<uint32_t>(tableCount_));
}

void TzebDatabase::AddTable(int32_t DirIndex, const TableEntry &Entry, uint64_t &StructureBudget) {
    auto table = std::make_unique<TzebTable>(*this, DirIndex, Entry, StructureBudget);
    if (table->BeyondEnd()) {
        --tableCount_;
        return;
    }
    Tables.push_back(std::move(table));
}

uint64_t TzebDatabase::TableDataBase() const {
    return CrcLayout ? CrcHeaderSize + uint64_t{dirEntryCount_} * CrcEntrySize + 4
                     : 4 + uint64_t{dirEntryCount_} * SumEntrySize + 4;
}

TzebTable *TzebDatabase::GetTable(int32_t Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= Tables.size()) return nullptr;
    return Tables[static_cast<size_t>(Index)].get();
}

uint64_t TzebDatabase::EntryPos(uint32_t Index) const {
    return CrcLayout ? CrcHeaderSize + uint64_t{Index} * CrcEntrySize : 4 + uint64_t{Index} * SumEntrySize;
}

uint64_t TzebDatabase::EntryOffsetPos(uint32_t Index) const { return EntryPos(Index) + (CrcLayout ? 4 : 8); }

TableEntry TzebDatabase::ReadEntry(uint32_t Index) const {
    TableEntry entry{};
    Stream.ReadAt(EntryPos(Index), entry.TableName, sizeof entry.TableName);
    entry.TableOffset = Stream.ReadU32(EntryOffsetPos(Index));
    return entry;
}

void TzebDatabase::ShiftTableEntry(uint32_t Index, int32_t OffsetDelta, int32_t SizeDelta) {
    const uint64_t pos = EntryOffsetPos(Index);
    Stream.WriteU32(pos, Stream.ReadU32(pos) + static_cast<uint32_t>(OffsetDelta));
    if (!CrcLayout) Stream.WriteU32(pos + 4, Stream.ReadU32(pos + 4) + static_cast<uint32_t>(SizeDelta));
    // The table of that directory entry, found by its directory index: list
    // positions differ from directory indexes once a table was dropped.
    for (auto &table : Tables) {
        if (table->DirIndex() == static_cast<int32_t>(Index)) {
            table->MoveBlock(OffsetDelta);
        }
    }
}

void TzebDatabase::ShiftTablesFrom(uint64_t Position, uint32_t Count) {
    if (Count == 0) return;
    const uint64_t base = TableDataBase();
    size_t next = 0;  // Tables are in directory order
    for (uint32_t d = 0; d < readableEntries_; ++d) {
        TzebTable *table = next < Tables.size() && Tables[next]->DirIndex() == static_cast<int32_t>(d)
                               ? Tables[next++].get()
                               : nullptr;
        const uint64_t pos = EntryOffsetPos(d);
        const uint32_t offset = Stream.ReadU32(pos);
        // An offset that would wrap points far beyond the image and stays.
        if (base + offset < Position || offset > UINT32_MAX - Count) continue;
        Stream.WriteU32(pos, offset + Count);
        if (table) {
            table->MoveBlock(Count);
        }
    }
}

uint32_t TzebDatabase::ComputeCheckWord() const {
    if (CrcLayout) return CalcCrc32(Header.data(), 20, 0xFFFFFFFFu);
    // The byte sum from position 4 to the end, in pieces that fit the
    // routine's signed length.
    uint32_t sum = 0;
    uint64_t pos = 4;
    while (pos < Stream.Length()) {
        uint64_t piece = std::min<uint64_t>(Stream.Length() - pos, 0x40000000u);
        sum += CalcByteSum(Stream.Data() + pos, static_cast<int32_t>(piece));
        pos += piece;
    }
    return sum;
}

void TzebDatabase::WriteHeaderToStream() { Stream.WriteAt(0, Header.data(), CrcHeaderSize); }

void TzebDatabase::SetFileSize(uint32_t Value) {
    if (!CrcLayout) return;
    CurrentSize = Value;
    EncodeFixed32(&Header[OffFileSize], Value);
    EncodeFixed32(&Header[OffHeaderCrc], ComputeCheckWord());
    WriteHeaderToStream();
}

void TzebDatabase::WriteCheckWords() {
    SetFileSize(Stream.Length());
    const uint32_t value = ComputeCheckWord();
    if (!CrcLayout) {
        Stream.WriteU32(0, value);
        return;
    }
    Stream.WriteU32(OffHeaderCrc, value);
    // The directory as stored: its own entry count, whatever number of tables
    // was made available.
    const uint64_t dirBytes = uint64_t{dirEntryCount_} * CrcEntrySize;
    const uint64_t inImage =
        Stream.Length() > CrcHeaderSize ? std::min<uint64_t>(dirBytes, Stream.Length() - CrcHeaderSize) : 0;
    uint32_t crc = CalcCrc32(Stream.Data() + std::min<uint64_t>(CrcHeaderSize, Stream.Length()),
                             static_cast<uint32_t>(inImage), 0xFFFFFFFFu);
    Stream.WriteU32(CrcHeaderSize + dirBytes, crc);
}

void TzebDatabase::Save() {
    WriteCheckWords();
    for (auto &table : Tables) table->UpdateCrcs(true, true);
    // No version is replaced that was not the one read: another program's
    // change since is never dropped unseen. The writer lock is taken when it
    // is free, so that a caller of the library alone takes turns with other
    // writers too and clears what killed saves left; when it is held (by the
    // action around this save, or another writer) the save goes on under the
    // version check alone, never waiting for itself.
    const auto lock = zebfile::WriterLock::TryTake(FileName);
    const zebfile::FileStamp *read = readVersion_ ? &*readVersion_ : nullptr;
    readVersion_ = zebfile::ReplaceFile(FileName, Stream.Data(), Stream.Length(), read);
}

void TzebDatabase::Compact() {
    for (auto &table : Tables) table->Compact();
}

}  // namespace zeb
