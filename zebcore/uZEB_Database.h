// TzebDatabase: one open database file, held whole in memory. Builds its
// tables from either layout, keeps the file header and check words, and
// writes the image back on save.
//
// A loaded file is never trusted: every read stays inside the image, what
// lies past its end counts as absent (a table whose header is beyond the end
// is dropped, descriptors past the end are missing, record bytes past the end
// read as zeros), and no write reaches past the end of the image.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uZEB_NameIndex.h"
#include "uZEB_Stream.h"
#include "uZEB_Table.h"

namespace zeb {

class TzebDatabase {
  public:
    static constexpr uint32_t Magic = 0x08004244;
    static constexpr uint32_t CrcHeaderSize = 24;
    static constexpr uint32_t CrcEntrySize = 8;
    static constexpr uint32_t SumEntrySize = 16;
    // Word offsets in the CRC-layout file header.
    static constexpr uint32_t OffFileSize = 8, OffTableCount = 16, OffHeaderCrc = 20;

    // Loads the file; raises FileError when it cannot be read.
    TzebDatabase(const std::string &FileName, bool CrcLayout);
    // Builds a database from an image already in memory (FileName is where a
    // save writes).
    TzebDatabase(std::vector<uint8_t> Image, const std::string &FileName, bool CrcLayout);
    ~TzebDatabase();
    TzebDatabase(const TzebDatabase &) = delete;
    TzebDatabase &operator=(const TzebDatabase &) = delete;

    // The file the database was read from, and where a save writes.
    const std::string &FileName() const { return fileName_; }
    // Which layout the image is read and written in.
    bool CrcLayout() const { return crcLayout_; }
    // The image of the whole file.
    const TzebStream &Stream() const { return stream_; }
    TzebStream &Stream() { return stream_; }
    // The header copy, laid out as the CRC-layout file header. In the sum
    // layout only FileSize and TableCount are used and it is never written.
    const std::array<uint8_t, CrcHeaderSize> &Header() const { return header_; }
    // FileSize as the header copy holds it; SetFileSize changes both.
    uint32_t CurrentSize() const { return currentSize_; }
    // The tables available, in directory order.
    const std::vector<std::unique_ptr<TzebTable>> &Tables() const { return tables_; }

    // The first table of that name, in constant time; Name may also be a
    // zero-terminated text, of which no more than five bytes are read.
    TzebTable *GetTableByName(std::string_view Name) const { return tablesByName_.Find(NameKey(Name)); }
    TzebTable *GetTableByName(const char *Name) const { return tablesByName_.Find(NameKey(Name)); }
    TzebTable *GetTable(int32_t Index) const;
    // The number of tables available; in the CRC layout a stored count of 0
    // or less is returned as stored.
    int32_t GetTableCount() const { return tableCount_; }
    // The number of entries the stored directory holds.
    uint32_t DirectoryEntryCount() const { return dirEntryCount_; }
    // The entries that lie in the image, each of which located a table at
    // load, whether it was made available or dropped: the first ones of the
    // directory, fewer than DirectoryEntryCount when it runs past the end.
    uint32_t ReadableEntryCount() const { return readableEntries_; }
    // Directory entry Index as the image holds it now (bytes past the end
    // read as zeros).
    TableEntry ReadEntry(uint32_t Index) const;
    // Start of the first table block: the first byte after the directory.
    uint64_t TableDataBase() const;

    // Adds the deltas to the TableOffset (and in the sum layout TableSize) of
    // directory entry Index, and OffsetDelta to the positions of its table.
    void ShiftTableEntry(uint32_t Index, int32_t OffsetDelta, int32_t SizeDelta);
    // After Count bytes were inserted into the image at Position (a table
    // grew): every directory entry whose table header lay at or after
    // Position gets Count added to its TableOffset, and its table to its
    // positions. Tables are found by where their blocks lie, not by directory
    // index, since a damaged file may hold its blocks out of directory order
    // or name one block twice; in a sound file these are the later entries.
    void ShiftTablesFrom(uint64_t Position, uint32_t Count);

    uint32_t ComputeCheckWord() const;
    void SetFileSize(uint32_t Value);
    void WriteCheckWords();
    // Recomputes every check word and replaces the file on disk. Raises
    // FileError, leaving the file as it was, when it cannot, or when another
    // program changed the file since it was read or last saved from here.
    void Save();
    // Removes every deleted record of every table.
    void Compact();

  private:
    void Load();
    void LoadCrcLayout(uint64_t &StructureBudget);
    void LoadSumLayout(uint64_t &StructureBudget);
    void AddTable(int32_t DirIndex, const TableEntry &Entry, uint64_t &StructureBudget);
    // The 24 header bytes as the file stores them.
    void WriteHeaderToStream();
    // Positions of directory entry Index and of its TableOffset word.
    uint64_t EntryPos(uint32_t Index) const;
    uint64_t EntryOffsetPos(uint32_t Index) const;

    std::string fileName_;
    const bool crcLayout_;
    TzebStream stream_;
    std::array<uint8_t, CrcHeaderSize> header_{};
    uint32_t currentSize_ = 0;
    std::vector<std::unique_ptr<TzebTable>> tables_;
    int32_t tableCount_ = 0;
    uint32_t dirEntryCount_ = 0;
    uint32_t readableEntries_ = 0;
    TzebNameIndex<TzebTable> tablesByName_;
};

}  // namespace zeb
