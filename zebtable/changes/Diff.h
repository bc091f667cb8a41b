// The comparison of two databases, as the grid shows them: tables by name
// (added, removed), fields by name (added, removed, or a changed type, bit
// offset or width) and records by index (the fields whose texts differ, a
// changed deleted state, records in use in one file only). The first file
// is the old one, the second the new one.
//
// The first file is read completely (FirstDatabase) from its session, which
// the front end closes before it opens the second: the library hands out one
// handle per path (letter case aside), so two names of one file, or one file
// compared with itself, work as any two files do, each opened once.
// Differences are handed to a sink as they are found, so that two large
// tables are compared without a list of their differences in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/TableCells.h"
#include "core/Tables.h"

namespace zebtable {

class Session;
class TableRows;

struct Difference {
    enum class Kind {
        TableRemoved,    // Table: only in the first file
        TableAdded,      // Table: only in the second
        FieldRemoved,    // Field, OldField
        FieldAdded,      // Field, NewField
        FieldChanged,    // Field, OldField, NewField: type, bit offset or width
        RecordRemoved,   // Record: in use in the first file only
        RecordAdded,     // Record: in use in the second only
        DeletedChanged,  // Record, OldDeleted, NewDeleted
        CellChanged,     // Record, Field, OldText, NewText
    };
    Kind What = Kind::CellChanged;
    std::string_view Table;  // the table's name as shown
    int Record = -1;
    std::string_view Field;  // the field's name as shown
    const FieldInfo *OldField = nullptr, *NewField = nullptr;
    bool OldDeleted = false, NewDeleted = false;
    std::string_view OldText, NewText;
    // RecordAdded: the added record as read from the second file, its
    // deleted state and the texts of its fields.
    const TableRows *NewRow = nullptr;
};

// Receives the differences in order: table by table (the first file's
// order, then the tables only the second has), within a table its field
// differences, then its records in index order, each record's deleted state
// before its cells. What a Difference refers to lives only during the call.
class DiffSink {
  public:
    virtual ~DiffSink() = default;
    // A table is about to be compared (or found in one file only).
    virtual void BeginTable(std::string_view Table, bool InFirst, bool InSecond) {
        (void)Table, (void)InFirst, (void)InSecond;
    }
    virtual void Add(const Difference &Found) = 0;
};

struct DiffOptions {
    // Only this table (its name as shown).
    std::optional<std::string> Table;
    // The most the first file's texts may take in memory.
    size_t MemoryLimit = size_t{1} << 30;
};

// The first (old) database of a comparison, read whole: the cells of every
// table it compares, held so that its session can be closed before the
// second file's session is opened.
class FirstDatabase {
  public:
    // Reads the tables Options compares: those that calls by name reach (the
    // first of each name), or only Options.Table. Raises ActionError when
    // their texts would take more than Options.MemoryLimit.
    FirstDatabase(const Session &Database, const DiffOptions &Options);

    struct Table {
        std::string Shown;  // the name as shown
        TableCells Cells;
    };
    const std::vector<Table> &Tables() const { return tables_; }
    const DiffOptions &Options() const { return options_; }
    // The file it was read from, for messages.
    const std::string &Path() const { return path_; }

  private:
    std::string path_;
    DiffOptions options_;
    std::vector<Table> tables_;
};

// Compares the database Second holds against First, as First's options say.
// The number of differences. Raises ActionError when the table asked for is
// in neither file.
uint64_t DiffDatabases(const FirstDatabase &First, const Session &Second, DiffSink &Sink);

// The counts of a comparison, table by table, for summaries.
struct TableDiffCounts {
    std::string Table;
    bool InFirst = true, InSecond = true;
    uint64_t FieldsRemoved = 0, FieldsAdded = 0, FieldsChanged = 0;
    uint64_t RecordsRemoved = 0, RecordsAdded = 0;
    uint64_t RecordsChanged = 0;  // records in both whose cells or deleted state differ
    uint64_t CellsChanged = 0, DeletedChanged = 0;
};

class DiffCounter : public DiffSink {
  public:
    void BeginTable(std::string_view Table, bool InFirst, bool InSecond) override;
    void Add(const Difference &Found) override;
    const std::vector<TableDiffCounts> &Tables() const { return tables_; }

  private:
    std::vector<TableDiffCounts> tables_;
    int lastRecord_ = -1;  // the last changed record counted in the current table
};

}  // namespace zebtable
