/*
 * Gives one record's row at a time as a TextColumn of cells, reading ahead in blocks of 256
 * records so that consecutive records cost one range call per field per block instead of one call
 * per cell. The constructor builds a CellReader for the field that each field's name reaches and
 * notes whether it reads texts, values or neither. Read takes a cell from the block's texts,
 * formats it from the block's values, or asks the reader for that record alone.
 */
#include "cells/TableRows.h"

#include <algorithm>

#include "cells/CellNumbers.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The records whose values are read at a time.
constexpr int Block = 256;

}  // namespace

TableRows::TableRows(const Session &Database, const TableInfo &Table, std::string_view Separator,
                     CellReader::Form Texts)
    : database_(Database), table_(Table), fields_(ReadFields(Database, Table)), form_(Texts), separator_(Separator) {
    readers_.reserve(fields_.size());
    for (const FieldInfo &field : fields_)
        readers_.emplace_back(Database, table_, fields_[static_cast<size_t>(field.NameOwner)], Separator, Texts);
    values_.resize(fields_.size());
    texts_.resize(fields_.size());
    for (const CellReader &reader : readers_) {
        readsValues_.push_back(reader.ReadsValues());
        readsTexts_.push_back(reader.ReadsTexts());
    }
}

void TableRows::ReadBlock(int First) {
    blockFirst_ = First;
    // The block starts at the requested record. Example: with 1000 records, reading record 900
    // loads records 900 to 999.
    blockCount_ = std::min(Block, RecordCount() - First);
    for (size_t f = 0; f < readers_.size(); ++f) {
        // Texts and values are read separately; when a field reads both, Read takes the text.
        if (readsTexts_[f]) {
            texts_[f].Clear();
            readers_[f].AppendRange(First, blockCount_, texts_[f]);
        }
        if (!readsValues_[f]) continue;
        values_[f].clear();
        readers_[f].AppendValues(First, blockCount_, values_[f]);
    }
}

void TableRows::Read(int Record) {
    record_ = Record;
    // The deleted state is asked for even for a record outside the table.
    deleted_ = ZEBTableRecordDeleted(database_.Handle(), table_.Name.c_str(), Record);
    // Clearing row_ discards the previous record's cells, so a row stays valid only until the next
    // Read.
    row_.Clear();
    if (Record < 0 || Record >= RecordCount()) {
        // No record of the table: each cell as its value call gives it.
        for (CellReader &reader : readers_) reader.AppendTo(Record, row_);
        return;
    }
    // A record outside the current block starts a new block at that record, so walking records in
    // ascending order reloads only once every 256 records.
    if (Record < blockFirst_ || Record >= blockFirst_ + blockCount_) ReadBlock(Record);
    const auto at = static_cast<size_t>(Record - blockFirst_);
    for (size_t f = 0; f < readers_.size(); ++f) {
        if (readsTexts_[f]) {
            row_.AppendCell(texts_[f].Cell(at));
            continue;
        }
        if (!readsValues_[f]) {
            // A field that reads neither texts nor values asks its reader for this one record.
            readers_[f].AppendTo(Record, row_);
            continue;
        }
        // The value is of the field the name reaches, shown as that field's.
        const FieldInfo &read = fields_[static_cast<size_t>(fields_[f].NameOwner)];
        // The value is formatted straight into space reserved in the row, and the cell is closed
        // at the length actually written.
        row_.EndCell(CellReader::FormatValue(read, form_, values_[f][at], separator_, row_.Extend(MaxNumberText)));
    }
}

}  // namespace zebtable
