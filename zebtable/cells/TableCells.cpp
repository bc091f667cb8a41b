/*
 * Holds every cell of one table for the grid. A field whose reader gives 32-bit values keeps them
 * in values_ and formats its text on demand; any other field keeps its texts in a TextColumn.
 * Edits go into edited_, with editedBits_ alongside, keyed by field and record, and they take
 * precedence over loaded cells in every accessor. TableCellsReader fills the object a block of
 * records at a time, checks its memory against the limit before reading and after each block, and
 * reports progress. FromColumns builds the same object from given texts, with every field kept as
 * text.
 */
#include "cells/TableCells.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "cells/CellNumbers.h"
#include "cells/CellReader.h"
#include "cells/CellValue.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The field goes in the high 32 bits and the record in the low 32. Casting through uint32_t stops
// a negative record from sign-extending over the field half. Example: field 2, record 5 gives
// 0x0000000200000005, which ChangedCells splits back.
uint64_t CellKey(int Field, int Record) {
    return (uint64_t{static_cast<uint32_t>(Field)} << 32) | static_cast<uint32_t>(Record);
}

// Every cell takes at least its four bytes.
constexpr size_t LeastBytesPerCell = 4;

// The most text room a field's cells get before they are read.
constexpr size_t TextReserve = size_t{4} << 20;

// The records read at a time, every field of them.
constexpr size_t Block = 512;

// Converts the number CellNumber reads into a long double; gives none when the text is not a
// number.
std::optional<long double> TextNumber(std::string_view Text, std::string_view Separator) {
    const auto number = zebtable::CellNumber(Text, Separator);
    if (!number) return std::nullopt;
    return static_cast<long double>(*number);
}

}  // namespace

TableCells TableCells::FromColumns(TableInfo Table, std::vector<FieldInfo> Fields,
                                   const std::vector<std::vector<std::string>> &Columns, std::vector<bool> Deleted) {
    // Throws invalid_argument on a mismatched count. The record count comes from Deleted, and
    // separator_ and exact_ keep their defaults.
    if (Columns.size() != Fields.size()) throw std::invalid_argument("one column of texts per field");
    TableCells cells;
    cells.table_ = std::move(Table);
    cells.fields_ = std::move(Fields);
    cells.recordCount_ = static_cast<int>(Deleted.size());
    cells.values_.resize(Columns.size());
    cells.keepsValues_.assign(Columns.size(), false);
    for (const auto &texts : Columns) {
        if (texts.size() != Deleted.size()) throw std::invalid_argument("one text per record in every column");
        TextColumn &column = cells.texts_.emplace_back();
        for (const std::string &text : texts) column.AppendCell(text);
    }
    for (const bool deleted : Deleted) cells.deleted_.push_back(deleted ? 1 : 0);
    return cells;
}

const std::string *TableCells::Changed(int Field, int Record) const {
    // Returning early on an empty map skips hashing for every cell of a table that has no edits.
    if (edited_.empty()) return nullptr;
    const auto found = edited_.find(CellKey(Field, Record));
    return found == edited_.end() ? nullptr : &found->second;
}

size_t TableCells::FormatValue(int Field, uint32_t Value, char *Out) const {
    // The value was read by the field's name, so it is the value of the
    // field that name reaches, and shown as that field's kind.
    const FieldInfo &read = fields_[static_cast<size_t>(fields_[static_cast<size_t>(Field)].NameOwner)];
    // Returns the length written into Out, which CellTextView uses to size its view. exact_
    // chooses between the exchange form and the grid form of float texts.
    return CellReader::FormatValue(read, exact_ ? CellReader::Form::Exact : CellReader::Form::Grid, Value, separator_,
                                   Out);
}

const TextColumn &TableCells::ValueTexts(int Field) const {
    // Resizing keeps entries already made, so a column's texts are built once. They hold the
    // loaded values only; edited cells are found through ChangedCells.
    valueTexts_.resize(fields_.size());
    auto &texts = valueTexts_[static_cast<size_t>(Field)];
    if (!texts) {
        texts = std::make_unique<TextColumn>();
        const std::vector<uint32_t> &values = values_[static_cast<size_t>(Field)];
        texts->Reserve(values.size(), values.size() * 8);
        // Each cell reserves MaxNumberText bytes and then ends at the length actually formatted;
        // the reservation of 8 bytes per cell is only a starting size.
        for (const uint32_t value : values) texts->EndCell(FormatValue(Field, value, texts->Extend(MaxNumberText)));
    }
    return *texts;
}

std::string TableCells::CellText(int Field, int Record) const {
    char text[MaxNumberText];
    return std::string(CellTextView(Field, Record, text));
}

// Checks bounds, then an edit, then the kept text; otherwise it formats the value into Buffer, and
// the returned view points into Buffer.
std::string_view TableCells::CellTextView(int Field, int Record, char *Buffer) const {
    if (Field < 0 || Field >= FieldCount() || Record < 0 || Record >= recordCount_) return {};
    if (const std::string *changed = Changed(Field, Record)) return *changed;
    if (!KeepsValues(Field)) return texts_[static_cast<size_t>(Field)].Cell(static_cast<size_t>(Record));
    return {Buffer, FormatValue(Field, values_[static_cast<size_t>(Field)][static_cast<size_t>(Record)], Buffer)};
}

std::optional<long double> TableCells::CellNumber(int Field, int Record) const {
    if (Field < 0 || Field >= FieldCount() || Record < 0 || Record >= recordCount_) return std::nullopt;
    // Edited cells and text fields are read back from their text with the table's separator.
    if (const std::string *changed = Changed(Field, Record)) return TextNumber(*changed, separator_);
    if (!KeepsValues(Field))
        return TextNumber(texts_[static_cast<size_t>(Field)].Cell(static_cast<size_t>(Record)), separator_);
    const uint32_t value = values_[static_cast<size_t>(Field)][static_cast<size_t>(Record)];
    // Unlike FormatValue, this switch uses the kind of Field itself, not the kind of its
    // NameOwner.
    switch (fields_[static_cast<size_t>(Field)].Kind) {
    case FieldKind::Float: {
        const float number = std::bit_cast<float>(value);
        // A NaN is the only float that is unequal to itself.
        if (number != number) return std::nullopt;  // shown as NAN: no number
        return static_cast<long double>(number);
    }
    // Reinterprets the 32 bits as signed: 0xFFFFFFFF gives -1 here, while an unsigned field gives
    // 4294967295.
    case FieldKind::Signed: return static_cast<long double>(static_cast<int32_t>(value));
    default: return static_cast<long double>(value);
    }
}

std::vector<std::pair<int, int>> TableCells::ChangedCells() const {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(edited_.size());
    // The pairs come in the unordered_map's iteration order, which is unspecified.
    for (const auto &[key, text] : edited_)
        cells.emplace_back(static_cast<int>(key >> 32), static_cast<int>(key & 0xFFFFFFFFu));
    return cells;
}

void TableCells::SetCell(int Field, int Record, std::string Text, std::optional<uint32_t> Bits) {
    // Coordinates outside the table are ignored without an error.
    if (Field < 0 || Field >= FieldCount() || Record < 0 || Record >= recordCount_) return;
    const uint64_t key = CellKey(Field, Record);
    edited_[key] = std::move(Text);
    if (Bits) editedBits_[key] = *Bits;
    else editedBits_.erase(key);
}

std::optional<uint64_t> TableCells::IntegerBits(int Field, int Record) const {
    if (Field < 0 || Field >= FieldCount() || Record < 0 || Record >= recordCount_) return std::nullopt;
    // The value is the one of the field its name reaches, of that field's kind.
    const FieldKind kind = fields_[static_cast<size_t>(fields_[static_cast<size_t>(Field)].NameOwner)].Kind;
    if (kind != FieldKind::Signed && kind != FieldKind::Unsigned) return std::nullopt;
    // A signed cell sign-extends: 0xFFFFFFFF becomes 0xFFFFFFFFFFFFFFFF, while an unsigned one
    // becomes 0x00000000FFFFFFFF.
    const auto widen = [kind](uint32_t Bits) {
        return kind == FieldKind::Signed ? static_cast<uint64_t>(int64_t{static_cast<int32_t>(Bits)}) : uint64_t{Bits};
    };
    const uint64_t key = CellKey(Field, Record);
    std::string_view text;
    if (const std::string *changed = Changed(Field, Record)) {
        const auto bits = editedBits_.find(key);
        if (bits != editedBits_.end()) return widen(bits->second);
        text = *changed;
    } else if (KeepsValues(Field)) {
        return widen(values_[static_cast<size_t>(Field)][static_cast<size_t>(Record)]);
    } else {
        text = texts_[static_cast<size_t>(Field)].Cell(static_cast<size_t>(Record));
    }
    // A field wider than the value calls: the text call gave its value as a
    // decimal number.
    const CellValue value = ValueOfCellText(kind, text);
    // Anything other than an integer text, such as an empty or non-numeric text, gives none.
    if (value.What == CellValue::Type::Signed) return static_cast<uint64_t>(value.Signed);
    if (value.What == CellValue::Type::Unsigned) return value.Unsigned;
    return std::nullopt;
}

bool TableCells::IsDeleted(int Record) const {
    // Records outside the deleted list read as not deleted.
    return Record >= 0 && static_cast<size_t>(Record) < deleted_.size() && deleted_[static_cast<size_t>(Record)] != 0;
}

// Counts capacities, not sizes: the deleted flags, any value texts built so far, the text columns
// and the value arrays. The reader compares this total against the memory limit; edits and field
// infos are not counted.
size_t TableCells::MemoryUsed() const {
    size_t used = deleted_.capacity();
    for (const auto &texts : valueTexts_)
        if (texts) used += texts->MemoryUsed();
    for (const TextColumn &column : texts_) used += column.MemoryUsed();
    for (const auto &values : values_) used += values.capacity() * sizeof(uint32_t);
    return used;
}

std::string TableTooLargeMessage(const TableInfo &Table, size_t FieldCount, size_t MemoryLimit) {
    return messages::TableTooLarge(Table.Name, FieldCount, Table.RecordCount, MemoryLimit);
}

// Fills a TableCells block by block, within the memory limit.
class TableCellsReader {
  public:
    // Holds references to the session and the options, so both must outlive the reader.
    TableCellsReader(const Session &Database, const ReadOptions &Options) : database_(Database), options_(Options) {}

    TableCells Read(int TableIndex) {
        const std::vector<TableInfo> tables = ReadTables(database_);
        if (TableIndex < 0 || static_cast<size_t>(TableIndex) >= tables.size())
            throw ActionError(messages::NoTableAt(TableIndex));
        // Calls by name reach the first table of the name: its counts are
        // those of the records shown.
        const TableInfo &table = tables[static_cast<size_t>(tables[static_cast<size_t>(TableIndex)].NameOwner)];
        TableCells cells;
        cells.table_ = table;
        cells.fields_ = ReadFields(database_, table);
        // A negative record count from the table info is treated as zero.
        cells.recordCount_ = table.RecordCount > 0 ? table.RecordCount : 0;
        cells.separator_ = options_.Separator;
        cells.exact_ = options_.Exact;

        const size_t fieldCount = cells.fields_.size();
        const auto records = static_cast<size_t>(cells.recordCount_);
        // Dividing instead of multiplying keeps records times fields times 4 from overflowing.
        // Example: 512 MiB with 10 fields refuses more than 13,421,772 records.
        if (fieldCount != 0 && records > options_.MemoryLimit / LeastBytesPerCell / fieldCount)
            throw ActionError(TableTooLargeMessage(table, fieldCount, options_.MemoryLimit));
        // One step per cell plus one per record for its deleted state, matching what Step adds
        // after each block.
        total_ = static_cast<uint64_t>(fieldCount) * records + records;

        cells.deleted_.resize(records);
        cells.texts_.resize(fieldCount);
        cells.values_.resize(fieldCount);
        cells.keepsValues_.assign(fieldCount, false);
        std::vector<CellReader> readers;
        readers.reserve(fieldCount);
        // Starts at 1 so that the room computed below never divides by zero when every field is
        // kept as values.
        size_t widestCell = 1;
        for (size_t f = 0; f < fieldCount; ++f) {
            readers.emplace_back(database_, table, cells.fields_[static_cast<size_t>(cells.fields_[f].NameOwner)],
                                 options_.Separator, options_.Exact ? CellReader::Form::Exact : CellReader::Form::Grid);
            // A value field reserves exactly one uint32_t per record; text fields reserve from
            // their widest text instead.
            if (readers.back().ReadsValues()) {
                cells.keepsValues_[f] = true;
                cells.values_[f].reserve(records);
            } else {
                widestCell = std::max(widestCell, readers.back().MaxCellText());
                // Room for short texts at once; longer ones grow it.
                cells.texts_[f].Reserve(records, std::min(records * readers.back().MaxCellText(), TextReserve));
            }
        }
        // Records a block at a time, their deleted states and then every field
        // of the block before the next block: the block's bytes stay in the
        // processor's cache while all of it is read. Between blocks the memory
        // is counted and progress told; a block is never larger than the
        // memory left allows.
        for (size_t first = 0; first < records;) {
            // Divides the memory left by fields and widest text. The min stops the subtraction
            // from wrapping. Example: limit 512 MiB, 500 MiB used, 8 fields, widest 64 bytes gives
            // 24576 records, cut to 512.
            const size_t room = fieldCount == 0 ? records
                                                : (options_.MemoryLimit - std::min(options_.MemoryLimit, used_)) /
                                                      fieldCount / widestCell;
            // At least one record is read, so the loop always advances; when memory has run out,
            // the check after the block throws.
            const size_t count = std::clamp<size_t>(room, 1, std::min(Block, records - first));
            ReadDeletedStates(cells, first, count);
            for (size_t f = 0; f < fieldCount; ++f) {
                if (cells.keepsValues_[f])
                    readers[f].AppendValues(static_cast<int32_t>(first), static_cast<int32_t>(count), cells.values_[f]);
                else readers[f].AppendRange(static_cast<int32_t>(first), static_cast<int32_t>(count), cells.texts_[f]);
            }
            // Measured after every block, so growth beyond the reserved text room is caught at
            // most one block late.
            used_ = cells.MemoryUsed();
            if (used_ > options_.MemoryLimit)
                throw ActionError(TableTooLargeMessage(table, fieldCount, options_.MemoryLimit));
            first += count;
            Step(count * fieldCount + count);
        }
        return cells;
    }

  private:
    // One library call per record, made with the table's name.
    void ReadDeletedStates(TableCells &Cells, size_t First, size_t Count) {
        for (size_t r = First; r < First + Count; ++r)
            Cells.deleted_[r] =
                ZEBTableRecordDeleted(database_.Handle(), Cells.table_.Name.c_str(), static_cast<int32_t>(r));
    }

    void Step(uint64_t Cells) {
        done_ += Cells;
        // The exception leaves Read, and the partly filled cells are discarded with it.
        if (options_.Progress && !options_.Progress(done_, total_)) throw LoadCancelled();
    }

    const Session &database_;
    const ReadOptions &options_;
    size_t used_ = 0;
    uint64_t done_ = 0, total_ = 0;
};

TableCells ReadTableCells(const Session &Database, int TableIndex, const ReadOptions &Options) {
    // The reader is a temporary, so its memory and progress counters start fresh on every call.
    return TableCellsReader(Database, Options).Read(TableIndex);
}

}  // namespace zebtable
