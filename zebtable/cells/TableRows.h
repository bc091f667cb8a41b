// The records of one table read one row at a time, as the grid shows them:
// each record's deleted state and the text of every field. An export streams
// a table of any size through it: it keeps one row's texts, never the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cells/CellReader.h"
#include "cells/TextColumn.h"
#include "core/Tables.h"

namespace zebtable {

class Session;

class TableRows {
  public:
    // Table is a table of the session as calls by its name reach it. The
    // session must outlive the reader.
    TableRows(const Session &Database, const TableInfo &Table, std::string_view Separator,
              CellReader::Form Texts = CellReader::Form::Grid);

    const TableInfo &Table() const { return table_; }
    const std::vector<FieldInfo> &Fields() const { return fields_; }
    int RecordCount() const { return table_.RecordCount > 0 ? table_.RecordCount : 0; }

    // Reads record Record (below RecordCount); the texts below are its own
    // until the next Read. The rows are read as the file held them when their
    // block of records was first reached: the reader is for a file that does
    // not change while it reads.
    void Read(int Record);
    int Record() const { return record_; }
    bool Deleted() const { return deleted_; }
    std::string_view Text(size_t Field) const { return row_.Cell(Field); }

  private:
    // Reads the values of the fields kept as values for the block of records
    // from First on.
    void ReadBlock(int First);

    const Session &database_;
    TableInfo table_;
    std::vector<FieldInfo> fields_;
    std::vector<CellReader> readers_;  // one per field, of the field its name reaches
    CellReader::Form form_;
    std::string separator_;
    // Numbers of 32 bits or fewer are read a block of records at a time, one
    // call a field, and made text row by row; strings' texts a block at a
    // time too; other fields cell by cell.
    std::vector<std::vector<uint32_t>> values_;  // empty for the other fields
    std::vector<TextColumn> texts_;              // empty for fields other than strings
    std::vector<bool> readsValues_, readsTexts_;
    int blockFirst_ = 0, blockCount_ = 0;
    TextColumn row_;
    int record_ = -1;
    bool deleted_ = false;
};

}  // namespace zebtable
