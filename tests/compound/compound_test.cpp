// The project's compound-file writer and reader on their own: what the
// writer writes reads back byte for byte whatever the stream's size (the mini
// stream below 4096 bytes, the DIFAT beyond 109 FAT sectors), and damaged
// files are refused with a reason, never read outside their bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "CompoundError.h"
#include "CompoundFormat.h"
#include "CompoundReader.h"
#include "CompoundTestSupport.h"
#include "CompoundWriter.h"

using namespace zebtable::compound;
using namespace zebtest::compound;

namespace {

// Sizes around every boundary of the format: empty, one mini sector, the
// cutoff of the mini stream, one sector, and a stream whose FAT needs more
// sectors than the header names (109 * 128 sectors of 512 bytes = 7 MB).
const size_t RoundTripSizes[] = {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 100000, 7200000};

std::string Reason(const Bytes &File) {
    try {
        ReadCompound(File);
    } catch (const CompoundError &error) {
        return error.what();
    }
    return "read";
}

uint32_t HeaderField(const Bytes &File, size_t Offset) { return Load32(&File[Offset]); }
void SetHeaderField(Bytes &File, size_t Offset, uint32_t Value) { Store32(&File[Offset], Value); }
size_t SectorOffset(uint32_t Sector) { return (size_t{Sector} + 1) * SectorSize; }
// The FAT entry of Sector, in the file's first FAT sector.
size_t FatEntryOffset(const Bytes &File, uint32_t Sector) {
    return SectorOffset(HeaderField(File, header::Difat)) + 4 * size_t{Sector};
}

}  // namespace

TEST(CompoundFile, WhatTheWriterWritesReadsBackByteForByte) {
    for (size_t size : RoundTripSizes) {
        SCOPED_TRACE(size);
        const Bytes stream = Pattern(size, static_cast<uint32_t>(size));
        const Bytes file = WriteCompound(stream);
        EXPECT_EQ(file.size() % SectorSize, 0u);
        EXPECT_EQ(ReadCompound(file), stream);
    }
}

TEST(CompoundFile, TheLargestStreamNeedsDifatSectors) {
    const Bytes file = WriteCompound(Pattern(7200000));
    EXPECT_EQ(HeaderField(file, header::DifatSectorCount), 1u);
    EXPECT_GT(HeaderField(file, header::FatSectorCount), header::DifatEntries);
}

TEST(CompoundFile, SmallStreamsLiveInTheMiniStream) {
    const Bytes file = WriteCompound(Pattern(100));
    EXPECT_EQ(HeaderField(file, header::MiniFatSectorCount), 1u);
    EXPECT_EQ(HeaderField(file, header::MiniStreamCutoff), 4096u);
    const Bytes large = WriteCompound(Pattern(4096));
    EXPECT_EQ(HeaderField(large, header::MiniFatSectorCount), 0u);
}

TEST(CompoundFile, OverwritePatchesBytesAlreadyWritten) {
    for (size_t size : {size_t{100}, size_t{20000}}) {
        SCOPED_TRACE(size);
        Bytes stream = Pattern(size);
        MemoryOutput output;
        CompoundStreamWriter writer(output, u"Workbook");
        writer.Write(stream.data(), stream.size());
        const uint8_t patch[4] = {1, 2, 3, 4};
        writer.Overwrite(10, patch, 4);
        std::memcpy(&stream[10], patch, 4);
        writer.Write(stream.data(), 10);
        stream.insert(stream.end(), stream.begin(), stream.begin() + 10);
        writer.Close();
        EXPECT_EQ(ReadCompound(output.Bytes()), stream);
    }
}

TEST(CompoundFile, EntriesAreFoundInAnyLetterCase) {
    const Bytes file = WriteCompound(Pattern(10), u"Workbook");
    EXPECT_EQ(ReadCompound(file, u"WORKBOOK"), Pattern(10));
    EXPECT_THROW(ReadCompound(file, u"Book"), std::runtime_error);
}

TEST(CompoundFile, BytesThatAreNoCompoundFileAreRefused) {
    EXPECT_EQ(Reason({}), "it is shorter than a compound file's header");
    Bytes text(600, 'a');
    EXPECT_EQ(Reason(text), "it has no compound file signature");
    Bytes file = WriteCompound(Pattern(10));
    Store16(&file[header::SectorShift], 10);
    EXPECT_EQ(Reason(file), "its sector size is neither 512 nor 4096 bytes");
}

TEST(CompoundFile, ChainsThatLoopAreRefused) {
    // A large stream of sectors 0, 1, 2, ...: sector 2 points back to 1.
    Bytes file = WriteCompound(Pattern(5000));
    Store32(&file[FatEntryOffset(file, 2)], 1);
    EXPECT_EQ(Reason(file), "a stream's chain runs in a loop at sector 1");
    // The directory's chain pointing to itself.
    Bytes directory = WriteCompound(Pattern(5000));
    const uint32_t first = HeaderField(directory, header::FirstDirectorySector);
    Store32(&directory[FatEntryOffset(directory, first)], first);
    EXPECT_EQ(Reason(directory), "its directory's chain runs in a loop at sector " + std::to_string(first));
}

TEST(CompoundFile, ChainsThatLeaveTheFileAreRefused) {
    Bytes file = WriteCompound(Pattern(5000));
    Store32(&file[FatEntryOffset(file, 3)], 100000);
    EXPECT_EQ(Reason(file), "a stream's chain breaks off at sector 4 (entry 100000 is no sector of the file)");
    Bytes free = WriteCompound(Pattern(5000));
    Store32(&free[FatEntryOffset(free, 3)], FreeSector);
    EXPECT_NE(Reason(free).find("breaks off"), std::string::npos);
}

TEST(CompoundFile, ATruncatedFileIsRefusedNotReadBeyondItsEnd) {
    const Bytes whole = WriteCompound(Pattern(20000));
    for (size_t keep : {size_t{512}, size_t{1024}, size_t{10000}, whole.size() - 512}) {
        SCOPED_TRACE(keep);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_NE(Reason(cut), "read");
    }
}

TEST(CompoundFile, CountsInTheHeaderAreNotTrusted) {
    // Four billion FAT sectors claimed: only those the file can hold are read.
    Bytes file = WriteCompound(Pattern(5000));
    SetHeaderField(file, header::FatSectorCount, 0xFFFFFFF0u);
    EXPECT_EQ(ReadCompound(file), Pattern(5000));
    // A stream claiming more bytes than its chain holds.
    Bytes longer = WriteCompound(Pattern(5000));
    const size_t entry = SectorOffset(HeaderField(longer, header::FirstDirectorySector)) + entry::Size;
    Store32(&longer[entry + entry::StreamSize], 4000000);
    EXPECT_EQ(Reason(longer), "a stream is shorter than its directory entry says");
    // A small stream whose mini sector lies beyond the mini stream.
    Bytes small = WriteCompound(Pattern(100));
    const size_t smallEntry = SectorOffset(HeaderField(small, header::FirstDirectorySector)) + entry::Size;
    Store32(&small[smallEntry + entry::StartSector], 1000);
    EXPECT_NE(Reason(small).find("a small stream's chain breaks off"), std::string::npos);
}

TEST(CompoundFile, ADirectoryTreeThatLoopsIsRefused) {
    Bytes file = WriteCompound(Pattern(10));
    const size_t stream = SectorOffset(HeaderField(file, header::FirstDirectorySector)) + entry::Size;
    Store32(&file[stream + entry::Left], 1);
    EXPECT_EQ(Reason(file), "the directory's tree runs in a loop");
    Store32(&file[stream + entry::Left], 70000);
    EXPECT_EQ(Reason(file), "a directory entry names an entry beyond the directory");
}

TEST(CompoundFile, ADifatChainThatLoopsIsRefused) {
    Bytes file = WriteCompound(Pattern(7200000));
    const uint32_t difat = HeaderField(file, header::FirstDifatSector);
    Store32(&file[SectorOffset(difat) + SectorSize - 4], difat);
    // The one DIFAT sector names every FAT sector beyond the 109th: the loop
    // is only followed when more are needed.
    SetHeaderField(file, header::FatSectorCount, 0xFFFFFFF0u);
    const std::string reason = Reason(file);
    EXPECT_TRUE(reason == "read" || reason == "its DIFAT chain runs in a loop") << reason;
    Store32(&file[SectorOffset(difat)], 0xFFFFFF00u);
    EXPECT_EQ(Reason(file), "a FAT sector lies beyond the end of the file");
}
