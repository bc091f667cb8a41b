// Bringing a data file's values into a table: the editor's "Import" and the
// command line's import share it.
//
// The data file (CSV, TSV or a workbook's first sheet, see DataFile.h) has a
// header row: the record column's title ("REC #") and field names, any
// subset of the table's fields in any order. Each row is matched to a record
// by its record number, or by the value of a key field; a row that matches
// no record is added as a new record when asked, and is an error otherwise.
// A column that names no field of the table, a record or key that two rows
// match, a key that a row names and two records hold, a value in a column
// without a title and a row with another number of fields than the header
// are errors too.
//
// Every cell whose text differs from the text the record's field shows is
// checked by the input rules the editor uses (InputRules.h); the empty text
// of a string field is the empty string. A cell whose text the field already
// shows is unchanged whatever the rules say of it, so that an export
// imported back changes nothing, even values no cell could take (a float
// that is not a number, an integer wider than the 32-bit value calls).
//
// A plan says what an import would do without doing it: the records
// matched, every changed cell with its old and new text, the cells
// unchanged, the records added and every refusal with its line, column,
// value and reason. When anything is refused, nothing is written. Otherwise
// the changes are written in one session and the file saved once, and only
// when something changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"
#include "exchange/DataFile.h"
#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

struct ImportRequest {
    std::string Table;                    // the table's name as shown (NameText)
    std::string DataPath;                 // the data file
    std::optional<DataFormat> Format;     // none: told by the data file's extension
    std::optional<std::string> KeyField;  // the key field's name as shown; none: match by record number
    bool AddUnmatched = false;            // add rows that match no record as new records
    // With a schema: a cell of an enum or reference field may hold a label
    // that the schema gives its value (ValueLabels.h), as an export with
    // labels writes it; a label that names exactly one value is taken as it.
    std::shared_ptr<const SchemaFile> Labels;
};

struct ImportRefusal {
    uint64_t Line = 0;   // where the row begins in the data file
    std::string Column;  // the column's title; empty for the row as a whole
    std::string Value;   // the text in the data file
    std::string Reason;
    bool operator==(const ImportRefusal &) const = default;
};

struct ImportCellChange {
    uint64_t Line = 0;
    int Record = 0;
    int Field = 0;                 // list position of the field
    std::string OldText, NewText;  // as the grid shows the cell before and after
};

struct ImportAddition {
    uint64_t Line = 0;
    int Record = 0;  // the new record's index
    bool operator==(const ImportAddition &) const = default;
};

// The refusals a plan lists; more are counted, not kept, so that a data file
// of nothing but bad cells cannot exhaust memory.
inline constexpr size_t MaxListedRefusals = 100000;

class ImportPlan {
  public:
    std::string Table;                      // as shown
    std::vector<std::string> FieldNames;    // the table's fields, as shown
    uint64_t DataRows = 0;                  // rows of data read, the header not counted
    uint64_t MatchedRecords = 0;            // records that a row of data matched
    uint64_t UnchangedCells = 0;            // cells that already held their value
    std::vector<ImportAddition> Additions;  // records to add, in the order of their rows
    std::vector<ImportRefusal> Refusals;    // the first MaxListedRefusals
    uint64_t RefusalCount = 0;              // all of them

    bool Refused() const { return RefusalCount > 0; }
    size_t ChangedCellCount() const { return changes_.size(); }
    ImportCellChange ChangedCell(size_t Index) const;

    // The same report: what was checked is what would be done.
    bool operator==(const ImportPlan &Other) const;

  private:
    friend class ImportPlanner;
    // A changed cell: its row and field, and its old and new value. A field
    // of numbers that fit 32 bits keeps the two values (the 32 bits its
    // value calls give and take), and a changed cell's texts are made when
    // asked: an import of a whole table changes millions of cells. For any
    // other field, Old is the position in textChanges_ of the two texts.
    struct Change {
        uint32_t Row;
        uint32_t Field;
        uint32_t Old, New;
        bool operator==(const Change &) const = default;
    };
    // Two texts, one after the other in texts_ from Begin on.
    struct TextChange {
        uint64_t Begin;
        uint32_t OldLength, NewLength;
        bool operator==(const TextChange &) const = default;
    };
    struct Row {
        uint64_t Line;
        int Record;
        bool operator==(const Row &) const = default;
    };
    // Per field: its kind when its changes keep values, none otherwise.
    std::vector<std::optional<FieldKind>> valueKinds_;
    std::vector<Row> rows_;  // rows that hold changes
    std::vector<Change> changes_;
    std::vector<TextChange> textChanges_;
    std::string texts_;
};

struct ImportOutcome {
    ImportPlan Plan;
    bool Saved = false;  // the changes were written and the file saved
};

// What importing would do, planned against the file as Database holds it:
// nothing is saved, but the records the plan adds are added to the session,
// which is to be closed unsaved (a session of its own, opened for Read, for
// the plan alone). Raises ActionError when the data file cannot be read, the
// table does not exist, or the header is wrong (a column that is no field of
// the table, no record column and no key, a key field that the table or the
// data lacks).
ImportPlan PlanImport(Session &Database, const ImportRequest &Request);

// Plans against the file as Database holds it now, and when nothing is
// refused writes every change, adds the records and saves once (not at all
// when nothing changed). With Checked, raises ActionError unless the plan is
// exactly Checked (the file or the data changed since it was made); without,
// a plan with refusals is returned unwritten. Raises ActionError, with
// nothing saved, when a value does not read back as checked or the file
// cannot be saved. Database must be a session of its own that nothing else
// has changed: planning adds the new records to it.
ImportOutcome ApplyImport(Session &Database, const ImportRequest &Request, const ImportPlan *Checked = nullptr);

}  // namespace zebtable
