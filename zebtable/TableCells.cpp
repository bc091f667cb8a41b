/*
 * Builds a TableCells either from given text columns or by reading one table from a session, and
 * serves cell texts with later edits laid over the loaded columns. TableCellsReader first reads
 * every record's deleted flag, then fills each field's column record by record through a
 * CellReader. It refuses the table before reading when even the smallest cells would pass
 * MemoryLimit, and again as soon as the texts actually read pass it. Step reports progress and
 * turns a false answer from Progress into LoadCancelled. SetCell only adds to edited_, so
 * LoadedColumn keeps the texts as read.
 */
#include "TableCells.h"

#include "ActionError.h"
#include "CellReader.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// Field goes in the high 32 bits and record in the low ones, so field 2, record 5 gives
// 0x0000000200000005; ChangedCells splits keys the same way.
uint64_t CellKey(int Field, int Record) { return (uint64_t{static_cast<uint32_t>(Field)} << 32) | static_cast<uint32_t>(Record); }

// Every cell takes its end offset and at least one byte of text.
constexpr size_t LeastBytesPerCell = sizeof(uint32_t) + 1;

// How often the load reports its progress.
constexpr uint64_t ProgressStep = 16384;

}  // namespace

TableCells TableCells::FromColumns(TableInfo Table, std::vector<FieldInfo> Fields,
                                   const std::vector<std::vector<std::string>> &Columns, std::vector<bool> Deleted) {
    // Both checks throw before any column is built.
    if (Columns.size() != Fields.size()) throw std::invalid_argument("one column of texts per field");
    TableCells cells;
    cells.table_ = std::move(Table);
    cells.fields_ = std::move(Fields);
    // Deleted fixes the record count, so every column must have exactly that many texts.
    cells.recordCount_ = static_cast<int>(Deleted.size());
    for (const auto &texts : Columns) {
        if (texts.size() != Deleted.size()) throw std::invalid_argument("one text per record in every column");
        TextColumn &column = cells.columns_.emplace_back();
        for (const std::string &text : texts) column.AppendCell(text);
    }
    for (const bool deleted : Deleted) cells.deleted_.push_back(deleted ? 1 : 0);
    return cells;
}

std::string_view TableCells::Cell(int Field, int Record) const {
    // Any address outside the table gives an empty view instead of throwing; SetCell uses the same
    // bounds.
    if (Field < 0 || Field >= FieldCount() || Record < 0 || Record >= recordCount_) return {};
    // Skips the hash lookup in the usual case, where nothing has been set since the load.
    if (!edited_.empty()) {
        const auto found = edited_.find(CellKey(Field, Record));
        // The view points into the map's string, so a later SetCell of the same cell may leave it
        // dangling.
        if (found != edited_.end()) return found->second;
    }
    return columns_[static_cast<size_t>(Field)].Cell(static_cast<size_t>(Record));
}

void TableCells::SetCell(int Field, int Record, std::string Text) {
    if (Field < 0 || Field >= FieldCount() || Record < 0 || Record >= recordCount_) return;
    // Out-of-range addresses are ignored without a word, and columns_ is never touched.
    edited_[CellKey(Field, Record)] = std::move(Text);
}

std::vector<std::pair<int, int>> TableCells::ChangedCells() const {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(edited_.size());
    // The pairs come in the map's own order, not sorted by field or record.
    for (const auto &[key, text] : edited_) cells.emplace_back(static_cast<int>(key >> 32), static_cast<int>(key & 0xFFFFFFFFu));
    return cells;
}

bool TableCells::IsDeleted(int Record) const {
    return Record >= 0 && static_cast<size_t>(Record) < deleted_.size() && deleted_[static_cast<size_t>(Record)] != 0;
}

size_t TableCells::MemoryUsed() const {
    // Adds the deleted flags' capacity to each column's own count.
    size_t used = deleted_.capacity();
    for (const TextColumn &column : columns_) used += column.MemoryUsed();
    return used;
}

std::string TableTooLargeMessage(const TableInfo &Table, size_t FieldCount, size_t MemoryLimit) {
    // Bytes become whole megabytes rounded down, so the default limit reads "512 MB".
    return "Table " + Table.Name + " is too large to be shown: its " + std::to_string(FieldCount) + " fields x " +
           std::to_string(Table.RecordCount) + " records would take more than " +
           std::to_string(MemoryLimit >> 20) + " MB.";
}

// Fills a TableCells field by field, within the memory limit.
class TableCellsReader {
  public:
    TableCellsReader(const Session &Database, const ReadOptions &Options) : database_(Database), options_(Options) {}

    TableCells Read(int TableIndex) {
        const std::vector<TableInfo> tables = ReadTables(database_);
        if (TableIndex < 0 || static_cast<size_t>(TableIndex) >= tables.size())
            throw ActionError("The database has no table at position " + std::to_string(TableIndex) + ".");
        // Calls by name reach the first table of the name: its counts are
        // those of the records shown.
        const TableInfo &table = tables[static_cast<size_t>(tables[static_cast<size_t>(TableIndex)].NameOwner)];
        TableCells cells;
        cells.table_ = table;
        cells.fields_ = ReadFields(database_, table);
        // A negative record count is read as no records.
        cells.recordCount_ = table.RecordCount > 0 ? table.RecordCount : 0;

        const size_t fieldCount = cells.fields_.size();
        const auto records = static_cast<size_t>(cells.recordCount_);
        // Dividing the limit, rather than multiplying counts, keeps the check from overflowing. A
        // table with no fields is never refused here.
        if (fieldCount != 0 && records > options_.MemoryLimit / LeastBytesPerCell / fieldCount)
            throw ActionError(TableTooLargeMessage(table, fieldCount, options_.MemoryLimit));
        // One step per cell plus one per deleted flag, matching the Step calls below.
        total_ = static_cast<uint64_t>(fieldCount) * records + records;

        ReadDeletedStates(cells);
        cells.columns_.resize(fieldCount);
        for (size_t f = 0; f < fieldCount; ++f) {
            // The column stays at position f, but its texts come from the first field of the same
            // name.
            const FieldInfo &field = cells.fields_[static_cast<size_t>(cells.fields_[f].NameOwner)];
            CellReader reader(database_, table, field, options_.Separator);
            TextColumn &column = cells.columns_[f];
            column.Reserve(records, 0);
            for (size_t r = 0; r < records; ++r) {
                reader.AppendTo(static_cast<int32_t>(r), column);
                // used_ covers the finished columns; adding the current one stops a damaged file
                // at the first cell that passes the limit.
                if (used_ + column.MemoryUsed() > options_.MemoryLimit)
                    throw ActionError(TableTooLargeMessage(table, fieldCount, options_.MemoryLimit));
                Step();
            }
            used_ += column.MemoryUsed();
        }
        return cells;
    }

  private:
    void ReadDeletedStates(TableCells &Cells) {
        Cells.deleted_.resize(static_cast<size_t>(Cells.recordCount_));
        for (int r = 0; r < Cells.recordCount_; ++r) {
            Cells.deleted_[static_cast<size_t>(r)] = ZEBTableRecordDeleted(database_.Handle(), Cells.table_.Name.c_str(), r);
            Step();
        }
        used_ += Cells.deleted_.capacity();
    }

    void Step() {
        // Progress is asked only on every 16384th step and only when set. Cancelling throws, so
        // the partly filled cells are dropped.
        if (++done_ % ProgressStep == 0 && options_.Progress && !options_.Progress(done_, total_)) throw LoadCancelled();
    }

    // Both are references, so the reader must not outlive the session or the options;
    // ReadTableCells uses it only for the one call.
    const Session &database_;
    const ReadOptions &options_;
    size_t used_ = 0;
    uint64_t done_ = 0, total_ = 0;
};

TableCells ReadTableCells(const Session &Database, int TableIndex, const ReadOptions &Options) {
    return TableCellsReader(Database, Options).Read(TableIndex);
}

}  // namespace zebtable
