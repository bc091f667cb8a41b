// Writes a compound file whose root storage holds one stream, as the
// workbook needs: version 3, 512-byte sectors. The stream's bytes go straight
// to the output as they come (a workbook may be hundreds of megabytes), its
// first 4096 held back until it is known whether it belongs in the mini
// stream; the directory, the allocation tables and the header follow at Close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SeekableOutput.h"

namespace zebtable::compound {

class CompoundStreamWriter {
  public:
    // Starts the file in Output (at its start) with one stream named
    // StreamName, at most 31 characters.
    CompoundStreamWriter(SeekableOutput &Output, const std::u16string &StreamName);
    CompoundStreamWriter(const CompoundStreamWriter &) = delete;
    CompoundStreamWriter &operator=(const CompoundStreamWriter &) = delete;

    // Appends to the stream.
    void Write(const uint8_t *Data, size_t Length);
    // Replaces Length bytes of the stream already written at Position.
    void Overwrite(uint64_t Position, const uint8_t *Data, size_t Length);
    uint64_t Size() const { return size_; }
    // Writes the directory, the allocation tables and the header; nothing
    // may be written after it.
    void Close();

  private:
    void Spill();
    void CloseSmall();
    void CloseLarge();
    void WriteDirectory(uint32_t RootStart, uint32_t RootSize, uint32_t StreamStart);
    void WriteTables(uint32_t UsedSectors, std::vector<uint32_t> Fat, uint32_t FirstDirectorySector,
                     uint32_t FirstMiniFatSector, uint32_t MiniFatSectors);

    SeekableOutput &output_;
    std::u16string name_;
    std::vector<uint8_t> held_;  // the stream while it may still be a small one
    bool spilled_ = false;
    bool closed_ = false;
    uint64_t size_ = 0;
};

}  // namespace zebtable::compound
