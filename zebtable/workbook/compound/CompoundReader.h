// Reads the streams of a compound file (versions 3 and 4: 512- or 4096-byte
// sectors). Nothing in the file is trusted: every sector number is checked
// against the file's length before it is read, every chain is followed at
// most once around (a loop is refused) and no further than the bytes it must
// hold, and no count from the file sizes a table beyond what the file can
// hold. Failures raise CompoundError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CompoundFormat.h"
#include "RandomAccessInput.h"

namespace zebtable::compound {

struct DirectoryEntry {
    std::u16string Name;
    EntryType Type = EntryType::Empty;
    uint32_t Start = EndOfChain;
    uint64_t Size = 0;
};

// One stream's bytes, located sector by sector when it was opened.
class CompoundStream {
  public:
    CompoundStream(RandomAccessInput &Input, uint64_t Size, uint32_t UnitSize, std::vector<uint64_t> UnitOffsets);
    uint64_t Size() const { return size_; }
    // Copies Count bytes at Offset (Offset + Count <= Size()) to Dest.
    void Read(uint64_t Offset, size_t Count, uint8_t *Dest) const;

  private:
    RandomAccessInput &input_;
    uint64_t size_;
    uint32_t unitSize_;
    std::vector<uint64_t> unitOffsets_;  // where each sector (or mini sector) is in the file
};

class CompoundReader {
  public:
    // Reads the header, the allocation table and the directory of Input,
    // which must outlive the reader and its streams.
    explicit CompoundReader(RandomAccessInput &Input);

    // The entries of the root storage, in the directory's order.
    const std::vector<DirectoryEntry> &RootEntries() const { return rootEntries_; }
    // The root storage's entry named Name in any letter case (ASCII), or null.
    const DirectoryEntry *Find(std::u16string_view Name) const;
    // The stream of a stream entry.
    std::unique_ptr<CompoundStream> Open(const DirectoryEntry &Stream) const;

  private:
    std::vector<uint8_t> ReadSectors(const std::vector<uint32_t> &Sectors) const;
    uint64_t SectorOffset(uint32_t Sector) const { return (uint64_t{Sector} + 1) * sectorSize_; }
    void ReadFat(const uint8_t *Header);
    void ReadDirectory(uint32_t FirstSector);
    DirectoryEntry EntryAt(uint32_t Index) const;
    std::unique_ptr<CompoundStream> OpenMini(const DirectoryEntry &Stream) const;

    RandomAccessInput &input_;
    uint32_t sectorSize_ = 0;
    uint32_t sectorCount_ = 0;  // sectors that begin inside the file
    uint32_t miniStreamCutoff_ = MiniStreamCutoff;
    uint32_t firstMiniFatSector_ = EndOfChain;
    std::vector<uint32_t> fat_;
    std::vector<uint8_t> directory_;
    DirectoryEntry root_;
    std::vector<DirectoryEntry> rootEntries_;
};

}  // namespace zebtable::compound
