/*
 * Reports a database file's layout and byte size from one open. The first four bytes are read as a
 * little-endian word, whatever the host's byte order, and compared with CrcLayoutMagic.
 */
#include "FileLayout.h"

#include <fstream>

#include "ActionError.h"
#include "Messages.h"

namespace zebtable {
namespace {

constexpr uint32_t CrcLayoutMagic = 0x08004244;

}  // namespace

std::string_view LayoutName(FileLayout Layout) { return Layout == FileLayout::Crc ? "CRC" : "sum"; }

FileFacts ReadFileFacts(const std::string &Path) {
    std::ifstream file(Path, std::ios::binary);
    if (!file) throw FileActionError(messages::CannotOpen(Path));
    unsigned char word[4] = {};
    file.read(reinterpret_cast<char *>(word), sizeof word);
    const bool complete = file.gcount() == static_cast<std::streamsize>(sizeof word);
    // A file under four bytes leaves eof and fail set after the read. Without clearing them, tellg
    // would fail and the file would be refused.
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) throw FileActionError(messages::CannotOpen(Path));
    const uint32_t first = uint32_t{word[0]} | uint32_t{word[1]} << 8 | uint32_t{word[2]} << 16 | uint32_t{word[3]} << 24;
    FileFacts facts;
    facts.Layout = complete && first == CrcLayoutMagic ? FileLayout::Crc : FileLayout::Sum;
    facts.Size = static_cast<uint64_t>(size);
    return facts;
}

}  // namespace zebtable
