/*
 * Builds streams of pseudo-random bytes and round-trips them through the project's compound-file
 * writer and reader in memory. WriteCompound feeds the writer one stream in pieces of changing
 * size, then closes it. ReadCompound finds the entry with the given name and reads its whole size
 * from offset 0. It raises an error when no entry has that name.
 */
#include "CompoundTestSupport.h"

#include <stdexcept>

#include "CompoundReader.h"
#include "CompoundWriter.h"

namespace zebtest::compound {

using namespace zebtable::compound;

Bytes Pattern(size_t Size, uint32_t Seed) {
    Bytes bytes(Size);
    // The seed is scrambled first, so nearby seeds give unrelated sequences, and seed 0 still
    // starts from state 1.
    uint32_t state = Seed * 2654435761u + 1;
    for (size_t i = 0; i < Size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

Bytes WriteCompound(const Bytes &Stream, const std::u16string &Name) {
    MemoryOutput output;
    CompoundStreamWriter writer(output, Name);
    // In pieces of uneven sizes, as the workbook writer writes its records.
    size_t at = 0, piece = 1;
    while (at < Stream.size()) {
        const size_t n = std::min(piece, Stream.size() - at);
        writer.Write(Stream.data() + at, n);
        at += n;
        // Pieces run 1, 4, 13, 40, 121, 364, 72 and so on, always between 1 and 1021 bytes.
        piece = piece * 3 % 1021 + 1;
    }
    writer.Close();
    return output.Bytes();
}

Bytes ReadCompound(const Bytes &File, const std::u16string &Name) {
    MemoryInput input(File);
    const CompoundReader reader(input);
    const DirectoryEntry *entry = reader.Find(Name);
    if (entry == nullptr) throw std::runtime_error("no such stream");
    const auto stream = reader.Open(*entry);
    Bytes bytes(static_cast<size_t>(stream->Size()));
    stream->Read(0, bytes.size(), bytes.data());
    return bytes;
}

}  // namespace zebtest::compound
