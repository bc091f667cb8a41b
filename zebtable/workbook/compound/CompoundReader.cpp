/*
 * Reads an OLE2 compound file from random-access input. The constructor checks the header, loads
 * the FAT through the header's DIFAT entries and the DIFAT chain, reads the directory's chain, and
 * keeps the non-empty entries of the root's sibling tree. Find matches those entries by name,
 * folding only ASCII letters. Open turns an entry into a CompoundStream, which maps stream offsets
 * to file offsets through one offset per unit: full sectors for large streams, and 64-byte mini
 * sectors inside the root's mini stream for small ones. A bad header raises CompoundError of kind
 * NotCompoundFile, and broken tables or chains raise Damaged. Bytes past the end of the input read
 * as zeros.
 */
#include "CompoundReader.h"

#include <algorithm>
#include <array>

#include "CompoundError.h"
#include "SectorChain.h"

namespace zebtable::compound {
namespace {

[[noreturn]] void NotCompound(const std::string &Why) {
    throw CompoundError(CompoundError::Kind::NotCompoundFile, Why);
}
[[noreturn]] void Damaged(const std::string &Why) { throw CompoundError(CompoundError::Kind::Damaged, Why); }

// Rounds up: 1000 bytes in 512-byte units give 2, and 0 bytes give 0.
uint64_t UnitsFor(uint64_t Bytes, uint64_t Unit) { return Bytes / Unit + (Bytes % Unit != 0 ? 1 : 0); }

// Only A to Z are folded; every other character must match exactly.
char16_t Lower(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C - u'A' + u'a') : C; }

bool SameName(std::u16string_view A, std::u16string_view B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

// Reads Count bytes at Offset; those past the end of the input (a last
// sector cut short) read as zeros.
void ReadBounded(RandomAccessInput &Input, uint64_t Offset, size_t Count, uint8_t *Dest) {
    // Example: with an input of 1000 bytes, Offset 900 and Count 512 read 100 bytes and zero the
    // other 412. An Offset at or past the end gives all zeros.
    const uint64_t size = Input.Size();
    const size_t present = Offset >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(Count, size - Offset));
    if (present > 0) Input.Read(Offset, present, Dest);
    std::fill(Dest + present, Dest + Count, uint8_t{0});
}

}  // namespace

CompoundStream::CompoundStream(RandomAccessInput &Input, uint64_t Size, uint32_t UnitSize,
                               std::vector<uint64_t> UnitOffsets)
    : input_(Input), size_(Size), unitSize_(UnitSize), unitOffsets_(std::move(UnitOffsets)) {}

void CompoundStream::Read(uint64_t Offset, size_t Count, uint8_t *Dest) const {
    // The check is written as a subtraction, so Offset + Count cannot overflow.
    if (Offset > size_ || Count > size_ - Offset) Damaged("a read beyond the end of a stream");
    // Each pass stays inside one unit. For example, with 512-byte units, Offset 500 and Count 30
    // read 12 bytes from unit 0, then 18 from unit 1. Open supplies at least as many unit offsets
    // as the size needs.
    while (Count > 0) {
        const uint64_t unit = Offset / unitSize_;
        const uint32_t within = static_cast<uint32_t>(Offset % unitSize_);
        const size_t n = std::min<size_t>(Count, unitSize_ - within);
        ReadBounded(input_, unitOffsets_[static_cast<size_t>(unit)] + within, n, Dest);
        Offset += n;
        Dest += n;
        Count -= n;
    }
}

CompoundReader::CompoundReader(RandomAccessInput &Input) : input_(Input) {
    const uint64_t fileSize = Input.Size();
    // The header is read as 512 bytes even when the sectors are 4096 bytes.
    if (fileSize < header::Size) NotCompound("it is shorter than a compound file's header");
    std::array<uint8_t, header::Size> head{};
    Input.Read(0, head.size(), head.data());
    if (!std::equal(std::begin(Signature), std::end(Signature), head.begin()))
        NotCompound("it has no compound file signature");
    if (Load16(&head[header::ByteOrder]) != ByteOrderMark) NotCompound("its byte order mark is wrong");
    const uint16_t shift = Load16(&head[header::SectorShift]);
    if (shift != 9 && shift != 12) NotCompound("its sector size is neither 512 nor 4096 bytes");
    if (Load16(&head[header::MiniSectorShift]) != 6) NotCompound("its mini sector size is not 64 bytes");
    sectorSize_ = uint32_t{1} << shift;
    // Sector n starts at (n + 1) sectors; the header fills sector -1.
    const uint64_t sectors = fileSize <= sectorSize_ ? 0 : UnitsFor(fileSize - sectorSize_, sectorSize_);
    // Example: a 1300-byte file with 512-byte sectors has ceil(788 / 512) = 2 sectors, the second
    // cut short. The clamp keeps the count within uint32_t and at or below the marker values.
    sectorCount_ = static_cast<uint32_t>(std::min<uint64_t>(sectors, uint64_t{MaxSector} + 1));
    miniStreamCutoff_ = Load32(&head[header::MiniStreamCutoff]);
    firstMiniFatSector_ = Load32(&head[header::FirstMiniFatSector]);

    ReadFat(head.data());
    ReadDirectory(Load32(&head[header::FirstDirectorySector]));
}

// The sectors' bytes are concatenated in the order given. Range checks on the numbers are left to
// the callers.
std::vector<uint8_t> CompoundReader::ReadSectors(const std::vector<uint32_t> &Sectors) const {
    std::vector<uint8_t> bytes(Sectors.size() * size_t{sectorSize_});
    for (size_t i = 0; i < Sectors.size(); ++i) {
        ReadBounded(input_, SectorOffset(Sectors[i]), sectorSize_, &bytes[i * sectorSize_]);
    }
    return bytes;
}

// The FAT's sectors are named by the header's 109 numbers and then by the
// DIFAT chain. Only as many are read as it takes to cover the sectors the
// file has, whatever the header's count says.
void CompoundReader::ReadFat(const uint8_t *Header) {
    const uint32_t perSector = sectorSize_ / 4;
    // Example: 300 sectors need ceil(300 / 128) = 3 FAT sectors, even when the header counts 50.
    const uint64_t needed =
        std::min<uint64_t>(Load32(Header + header::FatSectorCount), UnitsFor(sectorCount_, perSector));
    std::vector<uint32_t> fatSectors;
    for (size_t i = 0; i < header::DifatEntries && fatSectors.size() < needed; ++i) {
        fatSectors.push_back(Load32(Header + header::Difat + 4 * i));
    }
    uint32_t next = Load32(Header + header::FirstDifatSector);
    std::vector<bool> seen;
    // Each DIFAT sector holds perSector - 1 FAT sector numbers; its last 4 bytes name the next
    // DIFAT sector. The seen bitmap is only allocated when the chain is followed.
    while (fatSectors.size() < needed && next != EndOfChain && next != FreeSector) {
        if (next >= sectorCount_) Damaged("its DIFAT chain points beyond the end of the file");
        if (seen.empty()) seen.resize(sectorCount_);
        if (seen[next]) Damaged("its DIFAT chain runs in a loop");
        seen[next] = true;
        const std::vector<uint8_t> sector = ReadSectors({next});
        for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < needed; ++i) {
            fatSectors.push_back(Load32(&sector[4 * i]));
        }
        next = Load32(&sector[sectorSize_ - 4]);
    }
    if (fatSectors.size() < needed) Damaged("its DIFAT names fewer FAT sectors than it counts");
    for (uint32_t sector : fatSectors) {
        if (sector >= sectorCount_) Damaged("a FAT sector lies beyond the end of the file");
    }
    const std::vector<uint8_t> bytes = ReadSectors(fatSectors);
    // The FAT holds perSector entries for each FAT sector read, which can be more entries than the
    // file has sectors.
    fat_.resize(bytes.size() / 4);
    for (size_t i = 0; i < fat_.size(); ++i) fat_[i] = Load32(&bytes[4 * i]);
}

void CompoundReader::ReadDirectory(uint32_t FirstSector) {
    directory_ = ReadSectors(FollowChain(FirstSector, fat_, sectorCount_, sectorCount_, "its directory's chain"));
    // Each 128-byte slice is an entry, so one 512-byte directory sector holds 4 entries.
    const uint64_t entries = directory_.size() / entry::Size;
    if (entries == 0) Damaged("it has no directory");
    root_ = EntryAt(0);
    if (root_.Type != EntryType::Root) Damaged("its first directory entry is not the root storage");

    // The root's children are a binary tree through the left and right
    // siblings of its child; each entry is visited at most once.
    std::vector<bool> seen(static_cast<size_t>(entries));
    // The search uses a stack. Right is pushed before left, so the left subtree is taken first.
    // Only siblings are followed, so entries inside sub-storages are never collected. Empty
    // entries are dropped, but their siblings are still visited.
    std::vector<uint32_t> pending{Load32(&directory_[entry::Child])};
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        if (index == NoEntry) continue;
        if (index >= entries) Damaged("a directory entry names an entry beyond the directory");
        if (seen[index]) Damaged("the directory's tree runs in a loop");
        seen[index] = true;
        const uint8_t *at = &directory_[size_t{index} * entry::Size];
        pending.push_back(Load32(at + entry::Right));
        pending.push_back(Load32(at + entry::Left));
        DirectoryEntry found = EntryAt(index);
        if (found.Type != EntryType::Empty) rootEntries_.push_back(std::move(found));
    }
}

DirectoryEntry CompoundReader::EntryAt(uint32_t Index) const {
    const uint8_t *at = &directory_[size_t{Index} * entry::Size];
    DirectoryEntry found;
    // The length field counts bytes, including the terminating zero, and is capped at 64. For
    // example, 18 bytes give 9 characters: "Workbook" and the zero, where reading stops.
    const size_t nameChars = std::min<size_t>(Load16(at + entry::NameBytes), entry::NameBytes) / 2;
    for (size_t i = 0; i < nameChars; ++i) {
        const char16_t c = static_cast<char16_t>(Load16(at + entry::Name + 2 * i));
        if (c == 0) break;
        found.Name.push_back(c);
    }
    const uint8_t type = at[entry::Type];
    // Unknown types become Empty, so the walk above leaves them out of rootEntries_.
    found.Type = type == 1 || type == 2 || type == 5 ? static_cast<EntryType>(type) : EntryType::Empty;
    found.Start = Load32(at + entry::StartSector);
    // Version 3 files keep only the size's low 32 bits; the rest may be anything.
    found.Size = sectorSize_ == 512
                     ? Load32(at + entry::StreamSize)
                     : Load32(at + entry::StreamSize) | uint64_t{Load32(at + entry::StreamSize + 4)} << 32;
    return found;
}

// The first match wins among duplicate names. The pointer refers into rootEntries_, which nothing
// here changes after construction.
const DirectoryEntry *CompoundReader::Find(std::u16string_view Name) const {
    for (const DirectoryEntry &e : rootEntries_) {
        if (SameName(e.Name, Name)) return &e;
    }
    return nullptr;
}

std::unique_ptr<CompoundStream> CompoundReader::Open(const DirectoryEntry &Stream) const {
    if (Stream.Type != EntryType::Stream) Damaged("the entry is a storage, not a stream");
    // The cutoff is the header's value, not the writer's constant.
    if (Stream.Size < miniStreamCutoff_) return OpenMini(Stream);
    // Example: 5000 bytes in 512-byte sectors need 10 units. A longer chain is accepted, and its
    // extra sectors are never read.
    const uint64_t units = UnitsFor(Stream.Size, sectorSize_);
    const auto chain = FollowChain(Stream.Start, fat_, sectorCount_, units, "a stream's chain");
    if (chain.size() < units) Damaged("a stream is shorter than its directory entry says");
    std::vector<uint64_t> offsets(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) offsets[i] = SectorOffset(chain[i]);
    return std::make_unique<CompoundStream>(input_, Stream.Size, sectorSize_, std::move(offsets));
}

// A small stream lives in mini sectors of 64 bytes, inside the mini stream
// (the root's own chain of sectors), chained through the mini FAT.
std::unique_ptr<CompoundStream> CompoundReader::OpenMini(const DirectoryEntry &Stream) const {
    const uint64_t units = UnitsFor(Stream.Size, MiniSectorSize);
    // An empty stream needs neither the mini stream nor the mini FAT.
    if (units == 0) return std::make_unique<CompoundStream>(input_, 0, MiniSectorSize, std::vector<uint64_t>{});
    const auto container =
        FollowChain(root_.Start, fat_, sectorCount_, UnitsFor(root_.Size, sectorSize_), "the mini stream's chain");
    // The mini stream is limited to what the root's chain actually covers.
    const uint64_t containerBytes = std::min<uint64_t>(root_.Size, uint64_t{container.size()} * sectorSize_);
    const uint64_t miniSectors = std::min<uint64_t>(containerBytes / MiniSectorSize, MaxSector);
    // Example: 300 mini sectors need 1200 bytes of mini FAT, which is 3 sectors of 512 bytes.
    const uint64_t miniFatSectors = UnitsFor(miniSectors * 4, sectorSize_);
    const auto miniFatChain =
        FollowChain(firstMiniFatSector_, fat_, sectorCount_, miniFatSectors, "the mini FAT's chain");
    const std::vector<uint8_t> bytes = ReadSectors(miniFatChain);
    std::vector<uint32_t> miniFat(bytes.size() / 4);
    for (size_t i = 0; i < miniFat.size(); ++i) miniFat[i] = Load32(&bytes[4 * i]);

    const auto chain =
        FollowChain(Stream.Start, miniFat, static_cast<uint32_t>(miniSectors), units, "a small stream's chain");
    if (chain.size() < units) Damaged("a stream is shorter than its directory entry says");
    std::vector<uint64_t> offsets(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
        // Example: mini sector 10 starts at byte 640 of the mini stream, which is byte 128 of the
        // container's second sector.
        const uint64_t at = uint64_t{chain[i]} * MiniSectorSize;
        offsets[i] = SectorOffset(container[static_cast<size_t>(at / sectorSize_)]) + at % sectorSize_;
    }
    return std::make_unique<CompoundStream>(input_, Stream.Size, static_cast<uint32_t>(MiniSectorSize),
                                            std::move(offsets));
}

}  // namespace zebtable::compound
