// All cells of one table as the grid shows them, read in one action: the
// table's counts, its fields, the cells of each field and the deleted state
// of every record. A field of numbers that fit 32 bits keeps each cell's 32
// bits (4 bytes a cell) and makes its text when asked; other fields keep
// their texts, one block of UTF-8 per field. A table whose cells would take
// more than the caller allows is refused before it is read, or as soon as it
// is found out, so that no file, however damaged, makes a load take
// unbounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cells/TextColumn.h"
#include "core/Tables.h"

namespace zebtable {

class Session;

class TableCells {
  public:
    // Cells made from texts rather than read from a file: one list of texts
    // per field, each as long as Deleted.
    static TableCells FromColumns(TableInfo Table, std::vector<FieldInfo> Fields,
                                  const std::vector<std::vector<std::string>> &Columns, std::vector<bool> Deleted);

    const TableInfo &Table() const { return table_; }
    const std::vector<FieldInfo> &Fields() const { return fields_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    int RecordCount() const { return recordCount_; }
    // The decimal separator of the float texts.
    const std::string &Separator() const { return separator_; }

    // The text of field Field in record Record; empty outside the table.
    std::string CellText(int Field, int Record) const;
    // The same text without a copy: a view of the kept text, or of the
    // value's text made in Buffer (MaxNumberText bytes).
    std::string_view CellTextView(int Field, int Record, char *Buffer) const;
    // The number a cell shows, for ordering and filtering: its value in a
    // field kept as numbers, the number its text reads as otherwise; none for
    // a text that is no number.
    std::optional<long double> CellNumber(int Field, int Record) const;
    // The bits of an integer cell's value, which its hex text is made from:
    // for a field kept as values, the 32 bits the library's value call gave
    // (a signed field's sign-extended); for a wider field, the number the
    // library's text call gave, which its text holds. None for a string, a
    // float and a cell outside the table.
    std::optional<uint64_t> IntegerBits(int Field, int Record) const;
    // Replaces a cell's text after a write, with what the file now holds;
    // Bits, when the write read them (EditResult::CellBits), is the value as
    // the library's value call gives it.
    void SetCell(int Field, int Record, std::string Text, std::optional<uint32_t> Bits = std::nullopt);
    bool IsDeleted(int Record) const;

    // How a field's cells as read are kept, for searching a whole field at
    // once: its texts, or its values (with their field's kind) and the text
    // of one value. Cells set since are listed apart.
    bool KeepsValues(int Field) const { return keepsValues_[static_cast<size_t>(Field)]; }
    const TextColumn &LoadedTexts(int Field) const { return texts_[static_cast<size_t>(Field)]; }
    // The texts of a field kept as values, made on the first call and kept:
    // a find over every cell searches them a block at a time.
    const TextColumn &ValueTexts(int Field) const;
    std::span<const uint32_t> LoadedValues(int Field) const { return values_[static_cast<size_t>(Field)]; }
    size_t FormatValue(int Field, uint32_t Value, char *Out) const;
    std::vector<std::pair<int, int>> ChangedCells() const;

    size_t MemoryUsed() const;

  private:
    friend class TableCellsReader;
    const std::string *Changed(int Field, int Record) const;

    TableInfo table_;
    std::vector<FieldInfo> fields_;
    int recordCount_ = 0;
    std::string separator_ = ".";
    bool exact_ = false;
    std::vector<TextColumn> texts_;              // fields kept as texts
    std::vector<std::vector<uint32_t>> values_;  // fields kept as values
    std::vector<bool> keepsValues_;
    mutable std::vector<std::unique_ptr<TextColumn>> valueTexts_;
    std::vector<uint8_t> deleted_;
    std::unordered_map<uint64_t, std::string> edited_;   // key: field << 32 | record
    std::unordered_map<uint64_t, uint32_t> editedBits_;  // of edited cells whose write read them
};

// The user stopped a table load.
class LoadCancelled : public std::exception {
  public:
    const char *what() const noexcept override { return "The table load was cancelled."; }
};

struct ReadOptions {
    std::string Separator = ".";
    // Float cells in the exact form of the exchange formats (ExactFloat.h)
    // rather than as the grid shows them.
    bool Exact = false;
    // The most the cells may take.
    size_t MemoryLimit = size_t{512} << 20;
    // Called every few thousand cells with the cells read so far and in all;
    // returning false cancels the load.
    std::function<bool(uint64_t Done, uint64_t Total)> Progress;
};

// The table at list position TableIndex. Raises ActionError when there is no
// such table or its cells would take more than Options.MemoryLimit, and
// LoadCancelled when Progress returned false.
TableCells ReadTableCells(const Session &Database, int TableIndex, const ReadOptions &Options);

// The message of a table too large to be shown.
std::string TableTooLargeMessage(const TableInfo &Table, size_t FieldCount, size_t MemoryLimit);

}  // namespace zebtable
