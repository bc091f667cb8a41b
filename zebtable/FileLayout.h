// Which of the two layouts a database file has, and its size. The library
// tells the layouts apart by the file's first four bytes but has no call
// that says which one it read, so this reads those four bytes itself, by
// the same rule: the little-endian word 0x08004244 marks the CRC layout,
// anything else (a file shorter than four bytes too) is the sum layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zebtable {

enum class FileLayout { Crc, Sum };

// "CRC" or "sum", for reports.
std::string_view LayoutName(FileLayout Layout);

struct FileFacts {
    FileLayout Layout = FileLayout::Sum;
    uint64_t Size = 0;  // bytes
};

// Raises FileActionError ("The database file ... cannot be opened.") when the
// file cannot be read.
FileFacts ReadFileFacts(const std::string &Path);

}  // namespace zebtable
