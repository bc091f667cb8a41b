// All cells of one table as the grid shows them, read in one action: the
// table's counts, its fields, one text column per field and the deleted
// state of every record. The texts of a 65,535 x 100 table take about
// 100 MB; a table whose texts would take more than the caller allows is
// refused before it is read, or as soon as it is found out, so that no file,
// however damaged, makes a load take unbounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Schema.h"
#include "TextColumn.h"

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

    // The text of field Field in record Record; empty outside the table.
    std::string_view Cell(int Field, int Record) const;
    // Replaces a cell's text after a write, with what the file now holds.
    void SetCell(int Field, int Record, std::string Text);
    bool IsDeleted(int Record) const;

    // The texts of a field's cells as read, before any SetCell; the cells set
    // since, by field and record.
    const TextColumn &LoadedColumn(int Field) const { return columns_[static_cast<size_t>(Field)]; }
    std::vector<std::pair<int, int>> ChangedCells() const;

    size_t MemoryUsed() const;

  private:
    friend class TableCellsReader;
    TableInfo table_;
    std::vector<FieldInfo> fields_;
    int recordCount_ = 0;
    std::vector<TextColumn> columns_;
    std::vector<uint8_t> deleted_;
    std::unordered_map<uint64_t, std::string> edited_;  // key: field << 32 | record
};

// The user stopped a table load.
class LoadCancelled : public std::exception {
  public:
    const char *what() const noexcept override { return "The table load was cancelled."; }
};

struct ReadOptions {
    std::string Separator = ".";
    // The most the texts may take.
    size_t MemoryLimit = size_t{512} << 20;
    // Called every few thousand cells with the cells read so far and in all;
    // returning false cancels the load.
    std::function<bool(uint64_t Done, uint64_t Total)> Progress;
};

// The table at list position TableIndex. Raises ActionError when there is no
// such table or its texts would take more than Options.MemoryLimit, and
// LoadCancelled when Progress returned false.
TableCells ReadTableCells(const Session &Database, int TableIndex, const ReadOptions &Options);

// The message of a table too large to be shown.
std::string TableTooLargeMessage(const TableInfo &Table, size_t FieldCount, size_t MemoryLimit);

}  // namespace zebtable
