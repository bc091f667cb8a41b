// Reads the cells of one field as the grid shows them, through the value
// calls: signed integers in decimal, every other integer type as its unsigned
// value, floats in the general format with 15 significant digits, strings as
// their characters or in the "$"-hex form. Typed back into the cell, every
// such text gives the value the field holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Schema.h"

namespace zebtable {

class Session;
class TextColumn;

class CellReader {
  public:
    // Field must be a field of Table as the calls by name reach them (the
    // first field of its name). The session must outlive the reader.
    CellReader(const Session &Database, const TableInfo &Table, const FieldInfo &Field, std::string Separator);
    ~CellReader();
    CellReader(CellReader &&) noexcept = default;
    CellReader &operator=(CellReader &&) noexcept = default;

    // The text of record Record (below the table's RecordCount).
    std::string Text(int32_t Record);
    void AppendTo(int32_t Record, TextColumn &Column);

  private:
    // Writes the text at Out, which has room for MaxCellText bytes; the
    // number of bytes written.
    size_t Write(int32_t Record, char *Out);
    size_t MaxCellText() const;

    int32_t handle_;
    std::string table_, field_;
    FieldKind kind_;
    uint32_t bitCount_;
    std::string separator_;
    std::unique_ptr<char[]> text_;  // the library's string buffer
};

}  // namespace zebtable
