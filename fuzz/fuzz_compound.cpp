// Any bytes as a compound file (the container of a workbook): read its
// directory and every stream of its root storage; and the same bytes as a
// stream, written into a compound file and read back.
//
// What must hold:
//  - nothing crashes, and nothing but CompoundError is raised by the reader;
//  - a stream the reader opens is never larger than the bytes that hold it
//    could be, and reads in pieces as it reads whole;
//  - what the writer writes, the reader reads back byte for byte.
#include <cstdint>
#include <span>
#include <vector>

#include "CompoundError.h"
#include "CompoundReader.h"
#include "CompoundWriter.h"
#include "fuzz_support.h"

using namespace zebtable::compound;
using zebfuzz::Check;

namespace {

void ReadEverything(std::span<const uint8_t> File) {
    MemoryInput input(File);
    try {
        const CompoundReader reader(input);
        for (const DirectoryEntry &entry : reader.RootEntries()) {
            Check(entry.Name.size() <= 32, "an entry name longer than its field");
            if (entry.Type != EntryType::Stream) continue;
            const auto stream = reader.Open(entry);
            // Each sector of the file holds a stream's sector at most once.
            Check(stream->Size() <= File.size() + SectorSize, "a stream larger than the file");
            std::vector<uint8_t> whole(static_cast<size_t>(stream->Size())), pieces(whole.size());
            stream->Read(0, whole.size(), whole.data());
            for (size_t at = 0; at < pieces.size(); at += 100) {
                stream->Read(at, std::min<size_t>(100, pieces.size() - at), pieces.data() + at);
            }
            Check(whole == pieces, "a stream read in pieces differs from the stream read whole");
        }
    } catch (const CompoundError &) {}
}

void RoundTrip(std::span<const uint8_t> Stream) {
    MemoryOutput output;
    CompoundStreamWriter writer(output, u"Workbook");
    writer.Write(Stream.data(), Stream.size());
    writer.Close();
    MemoryInput input(output.Bytes());
    const CompoundReader reader(input);
    const DirectoryEntry *entry = reader.Find(u"Workbook");
    Check(entry != nullptr, "the written stream is not found");
    const auto stream = reader.Open(*entry);
    std::vector<uint8_t> back(static_cast<size_t>(stream->Size()));
    stream->Read(0, back.size(), back.data());
    Check(std::equal(back.begin(), back.end(), Stream.begin(), Stream.end()),
          "the written stream reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    const std::span<const uint8_t> bytes(Data, Size);
    ReadEverything(bytes);
    RoundTrip(bytes);
    return 0;
}
