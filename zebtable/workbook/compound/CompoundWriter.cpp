/*
 * Builds a version 3 compound file that holds a root storage and one named stream, written in a
 * single pass to a seekable output. Until the stream reaches the mini-stream cutoff its bytes are
 * held in memory; after that they go straight to the output. Close picks one of two layouts,
 * CloseLarge or CloseSmall, and both end in WriteTables. The header is written last, over the
 * placeholder the constructor reserves. Write and Overwrite must come before Close, and Close may
 * be called only once.
 */
#include "CompoundWriter.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "CompoundFormat.h"

namespace zebtable::compound {
namespace {

constexpr uint32_t EntriesPerSector = SectorSize / 4;
// A DIFAT sector holds 127 FAT sector numbers and the number of the next one.
constexpr uint32_t FatNumbersPerDifatSector = EntriesPerSector - 1;
// Version 3 stream sizes are 32-bit.
constexpr uint64_t MaxStreamSize = uint64_t{MaxSector} * SectorSize / 2;

// Rounds up: 4097 bytes in 512-byte sectors give (4097 + 511) / 512 = 9 sectors, and zero bytes
// give zero sectors.
uint32_t SectorsFor(uint64_t Bytes, uint64_t Unit) { return static_cast<uint32_t>((Bytes + Unit - 1) / Unit); }

void WriteZeros(SeekableOutput &Output, size_t Count) {
    // A single static sector of zeros serves every call, written out in pieces no larger than
    // itself.
    static const std::array<uint8_t, SectorSize> zeros{};
    while (Count > 0) {
        const size_t n = std::min(Count, zeros.size());
        Output.Write(zeros.data(), n);
        Count -= n;
    }
}

void WriteNumbers(SeekableOutput &Output, const std::vector<uint32_t> &Numbers) {
    std::vector<uint8_t> bytes(Numbers.size() * 4);
    for (size_t i = 0; i < Numbers.size(); ++i) Store32(&bytes[i * 4], Numbers[i]);
    Output.Write(bytes.data(), bytes.size());
}

void StoreEntry(uint8_t *At, const std::u16string &Name, EntryType Type, uint32_t Child, uint32_t Start,
                uint32_t Size) {
    for (size_t i = 0; i < Name.size(); ++i) Store16(At + entry::Name + 2 * i, Name[i]);
    // The length in bytes counts a terminating null: "Root Entry" has 10 characters, so 22 bytes.
    // The null itself is already zero because the caller's sector is zero-filled.
    Store16(At + entry::NameBytes, static_cast<uint16_t>(2 * (Name.size() + 1)));
    At[entry::Type] = static_cast<uint8_t>(Type);
    At[entry::Colour] = 1;  // black: a tree of one node per level is a valid red-black tree
    Store32(At + entry::Left, NoEntry);
    Store32(At + entry::Right, NoEntry);
    Store32(At + entry::Child, Child);
    Store32(At + entry::StartSector, Start);
    Store32(At + entry::StreamSize, Size);
}

}  // namespace

CompoundStreamWriter::CompoundStreamWriter(SeekableOutput &Output, const std::u16string &StreamName)
    : output_(Output), name_(StreamName) {
    if (name_.empty() || name_.size() > entry::MaxNameChars)
        throw std::invalid_argument("stream name of 1 to 31 characters");
    // The header's place; it is written last, when the tables are known.
    output_.Seek(0);
    // The stream's bytes follow this placeholder at header::Size, which is where Overwrite expects
    // them; WriteTables later seeks back and overwrites it.
    WriteZeros(output_, header::Size);
    // Reserving up to the cutoff keeps held_ from reallocating while the stream stays small.
    held_.reserve(MiniStreamCutoff);
}

void CompoundStreamWriter::Write(const uint8_t *Data, size_t Length) {
    if (closed_) throw std::logic_error("write after the compound file was closed");
    // The check counts the bytes already written plus these, so the stream never grows past what
    // its 32-bit directory field can record.
    if (size_ + Length > MaxStreamSize) throw std::runtime_error("The stream is too large for a compound file.");
    // Spilling happens once the held bytes plus this write would reach the cutoff, so a stream of
    // exactly 4096 bytes already gets sectors of its own; this write's bytes then follow the held
    // ones.
    if (!spilled_ && held_.size() + Length >= MiniStreamCutoff) Spill();
    if (spilled_) {
        output_.Write(Data, Length);
    } else {
        held_.insert(held_.end(), Data, Data + Length);
    }
    size_ += Length;
}

void CompoundStreamWriter::Overwrite(uint64_t Position, const uint8_t *Data, size_t Length) {
    if (closed_ || Position + Length > size_) throw std::logic_error("overwrite outside what was written");
    if (!spilled_) {
        // Before a spill the bytes exist only in held_, so the change is made there and reaches
        // the output at CloseSmall.
        std::copy_n(Data, Length, held_.begin() + static_cast<std::ptrdiff_t>(Position));
        return;
    }
    output_.Seek(header::Size + Position);
    output_.Write(Data, Length);
    // Seeking back to the end keeps later Write calls appending, since Write writes at the current
    // position.
    output_.Seek(header::Size + size_);
}

// A stream of 4096 bytes or more lives in sectors of its own, from sector 0.
void CompoundStreamWriter::Spill() {
    // The output position is still just after the header placeholder, so the held bytes become the
    // start of sector 0.
    output_.Write(held_.data(), held_.size());
    held_.clear();
    held_.shrink_to_fit();
    spilled_ = true;
}

void CompoundStreamWriter::Close() {
    if (closed_) throw std::logic_error("the compound file is already closed");
    // The flag is set before the layout is written, so Write, Overwrite and another Close are
    // refused even if this one throws partway.
    closed_ = true;
    if (spilled_) {
        CloseLarge();
    } else {
        CloseSmall();
    }
}

// Sectors: the stream's, then the directory, the FAT and the DIFAT.
void CompoundStreamWriter::CloseLarge() {
    const uint32_t dataSectors = SectorsFor(size_, SectorSize);
    // Pads out the last data sector: 5000 bytes take 10 sectors, so 120 zeros follow.
    WriteZeros(output_, static_cast<size_t>(uint64_t{dataSectors} * SectorSize - size_));
    const uint32_t directory = dataSectors;
    std::vector<uint32_t> fat(dataSectors + 1);
    // The data sectors chain in order (0 to 1 to 2 and so on), and the last one ends the chain;
    // the single directory sector follows them.
    for (uint32_t i = 0; i + 1 < dataSectors; ++i) fat[i] = i + 1;
    fat[dataSectors - 1] = EndOfChain;
    fat[directory] = EndOfChain;
    // There is no mini stream, so the root gets EndOfChain and size 0, and the stream starts at
    // sector 0.
    WriteDirectory(EndOfChain, 0, 0);
    WriteTables(directory + 1, std::move(fat), directory, EndOfChain, 0);
}

// Sectors: the directory, the mini stream, the mini FAT, then the FAT.
void CompoundStreamWriter::CloseSmall() {
    const uint32_t miniSectors = SectorsFor(size_, MiniSectorSize);
    // The container that holds the mini stream: 40 mini sectors of 64 bytes make 2560 bytes, which
    // need 5 sectors.
    const uint32_t containerSectors = SectorsFor(uint64_t{miniSectors} * MiniSectorSize, SectorSize);
    const uint32_t directory = 0;
    const uint32_t container = miniSectors > 0 ? 1 : EndOfChain;
    const uint32_t miniFat = miniSectors > 0 ? 1 + containerSectors : EndOfChain;
    // The directory, the container and one mini FAT sector: 1 + 5 + 1 = 7 for the example above.
    // An empty stream uses only the directory sector.
    const uint32_t used = 1 + containerSectors + (miniSectors > 0 ? 1 : 0);

    std::vector<uint32_t> fat(used);
    fat[directory] = EndOfChain;
    for (uint32_t i = 0; i < containerSectors; ++i) fat[1 + i] = i + 1 < containerSectors ? 2 + i : EndOfChain;
    if (miniSectors > 0) fat[miniFat] = EndOfChain;

    // The root's start and size describe the container, and the stream starts at mini sector 0, or
    // at EndOfChain when it is empty.
    WriteDirectory(container, miniSectors * static_cast<uint32_t>(MiniSectorSize), miniSectors > 0 ? 0 : EndOfChain);
    if (miniSectors > 0) {
        output_.Write(held_.data(), held_.size());
        // Pads the container to whole sectors so that the mini FAT written next begins on a sector
        // boundary.
        WriteZeros(output_, static_cast<size_t>(uint64_t{containerSectors} * SectorSize - held_.size()));
        // One mini FAT sector is enough because the held bytes stay below the cutoff, which means
        // fewer than 4096 / 64 = 64 mini sectors against its 128 entries.
        std::vector<uint32_t> chain(EntriesPerSector, FreeSector);
        for (uint32_t i = 0; i < miniSectors; ++i) chain[i] = i + 1 < miniSectors ? i + 1 : EndOfChain;
        WriteNumbers(output_, chain);
    }
    WriteTables(used, std::move(fat), directory, miniFat, miniSectors > 0 ? 1 : 0);
}

// One sector: the root storage and its one stream, then two empty entries.
void CompoundStreamWriter::WriteDirectory(uint32_t RootStart, uint32_t RootSize, uint32_t StreamStart) {
    std::array<uint8_t, SectorSize> sector{};
    // Entries from index 2 on are empty, but their links still get NoEntry; their other fields
    // stay zero.
    for (size_t i = 2; i < SectorSize / entry::Size; ++i) {
        uint8_t *empty = &sector[i * entry::Size];
        Store32(empty + entry::Left, NoEntry);
        Store32(empty + entry::Right, NoEntry);
        Store32(empty + entry::Child, NoEntry);
    }
    // The root's child is entry 1, the stream, and every left and right link is NoEntry, so the
    // tree holds only that child.
    StoreEntry(&sector[0], u"Root Entry", EntryType::Root, 1, RootStart, RootSize);
    StoreEntry(&sector[entry::Size], name_, EntryType::Stream, NoEntry, StreamStart, static_cast<uint32_t>(size_));
    output_.Write(sector.data(), sector.size());
}

// Writes the FAT after the UsedSectors sectors whose chains Fat holds, the
// DIFAT sectors the FAT needs beyond the header's 109, and the header.
void CompoundStreamWriter::WriteTables(uint32_t UsedSectors, std::vector<uint32_t> Fat, uint32_t FirstDirectorySector,
                                       uint32_t FirstMiniFatSector, uint32_t MiniFatSectors) {
    // The FAT also covers its own sectors and the DIFAT's.
    uint32_t fatSectors = 0, difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT's, and these depend on its size, so
    // both counts are recomputed until they stop changing: 128 used sectors first need 1 FAT
    // sector, then ceil(129/128) = 2, then ceil(130/128) = 2, which holds.
    for (;;) {
        const uint32_t fat = SectorsFor(uint64_t{UsedSectors} + fatSectors + difatSectors, EntriesPerSector);
        const uint32_t difat =
            fat > header::DifatEntries ? SectorsFor(fat - header::DifatEntries, FatNumbersPerDifatSector) : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    // The FAT sectors and then the DIFAT sectors follow the used ones, in the same order they are
    // written below.
    const uint32_t firstFat = UsedSectors, firstDifat = UsedSectors + fatSectors;
    Fat.resize(uint64_t{fatSectors} * EntriesPerSector, FreeSector);
    for (uint32_t i = 0; i < fatSectors; ++i) Fat[firstFat + i] = FatSectorMark;
    for (uint32_t i = 0; i < difatSectors; ++i) Fat[firstDifat + i] = DifatSectorMark;
    WriteNumbers(output_, Fat);

    std::vector<uint32_t> fatNumbers(fatSectors);
    for (uint32_t i = 0; i < fatSectors; ++i) fatNumbers[i] = firstFat + i;
    for (uint32_t d = 0; d < difatSectors; ++d) {
        std::vector<uint32_t> sector(EntriesPerSector, FreeSector);
        for (uint32_t i = 0; i < FatNumbersPerDifatSector; ++i) {
            // DIFAT sector d holds FAT numbers from index 109 + 127·d onward; slots beyond the
            // last FAT sector stay FreeSector.
            const uint64_t n = header::DifatEntries + uint64_t{d} * FatNumbersPerDifatSector + i;
            if (n < fatSectors) sector[i] = fatNumbers[n];
        }
        // The last slot links to the next DIFAT sector, which is written right after this one.
        sector[FatNumbersPerDifatSector] = d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain;
        WriteNumbers(output_, sector);
    }

    std::array<uint8_t, header::Size> head{};
    std::copy(std::begin(Signature), std::end(Signature), head.begin());
    Store16(&head[header::MinorVersion], 0x003E);
    Store16(&head[header::MajorVersion], 3);
    Store16(&head[header::ByteOrder], ByteOrderMark);
    // The shifts give 2^9 = 512-byte sectors and 2^6 = 64-byte mini sectors.
    Store16(&head[header::SectorShift], 9);
    Store16(&head[header::MiniSectorShift], 6);
    Store32(&head[header::FatSectorCount], fatSectors);
    Store32(&head[header::FirstDirectorySector], FirstDirectorySector);
    Store32(&head[header::MiniStreamCutoff], MiniStreamCutoff);
    Store32(&head[header::FirstMiniFatSector], FirstMiniFatSector);
    Store32(&head[header::MiniFatSectorCount], MiniFatSectors);
    Store32(&head[header::FirstDifatSector], difatSectors > 0 ? firstDifat : EndOfChain);
    Store32(&head[header::DifatSectorCount], difatSectors);
    // The header itself holds the first 109 FAT sector numbers, and its unused slots hold
    // FreeSector.
    for (size_t i = 0; i < header::DifatEntries; ++i) {
        Store32(&head[header::Difat + 4 * i], i < fatSectors ? fatNumbers[i] : FreeSector);
    }
    // The header goes over the placeholder, and the output position is left just past it, not at
    // the end of the file.
    output_.Seek(0);
    output_.Write(head.data(), head.size());
}

}  // namespace zebtable::compound
