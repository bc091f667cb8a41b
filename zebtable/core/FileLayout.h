// Which of the two layouts a database file has, as the library read it, and
// the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zebtable {

class Session;

enum class FileLayout { Crc, Sum };

// "CRC" or "sum", for reports.
std::string_view LayoutName(FileLayout Layout);

struct FileFacts {
    FileLayout Layout = FileLayout::Sum;
    uint64_t Size = 0;  // bytes
};

// Raises FileActionError ("The database file ... cannot be opened.") when the
// file's size cannot be read.
FileFacts ReadFileFacts(const Session &Database);

}  // namespace zebtable
