// A patch: the changes of cell values and records that turn one database
// into another, table by table, in the cells' own texts (as the grid shows
// them). It is made by comparing two files (MakePatch), written and read as
// a line-oriented text (docs/patch-format.md) and applied all or nothing
// (PatchApply.h). A patch carries values only: it changes no table's fields.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zebtable {

struct PatchValue {
    std::string Field;  // the field's name as shown
    std::string Text;   // the cell's text
    size_t Line = 0;
};

struct PatchChange {
    enum class Kind {
        Cell,      // Record, Field, Old, New
        Delete,    // Record: a live record marked deleted
        Undelete,  // Record: a deleted record made live
        Remove,    // Record: removed; later records move down
        Add,       // Record (its number or key in the new file), Values, Deleted
    };
    Kind What = Kind::Cell;
    // The record: its number, or in a keyed table the key field's text in
    // the old file (the new file's for an added record).
    std::string Record;
    std::string Field;
    std::string Old, New;
    std::vector<PatchValue> Values;  // Add: the texts of the added record
    bool Deleted = false;            // Add: the added record is marked deleted
    size_t Line = 0;                 // where the patch text has it; 0 when made in memory
};

struct PatchTable {
    std::string Name;                // the table's name as shown
    std::optional<std::string> Key;  // the field whose texts name the records
    std::vector<PatchChange> Changes;
    size_t Line = 0;
};

struct Patch {
    std::vector<PatchTable> Tables;
    size_t ChangeCount() const;
};

// The first line of every patch text.
inline constexpr const char *PatchHeader = "zebpatch 1";

// "table UNIT, record 3, field HP: 10 -> 20", for reports and lists.
std::string DescribeChange(const PatchTable &Table, const PatchChange &Change);

void WritePatch(const Patch &Changes, std::ostream &Out);

// Reads a patch text. Raises ActionError naming the line of anything
// malformed: a missing header, an unknown line, a wrong number of columns,
// a change before its table, a value outside an added record.
Patch ReadPatch(std::istream &In, const std::string &Name);
// The patch in the file at Path, read as ReadPatch reads it; raises
// FileActionError when the file cannot be opened.
Patch ReadPatchFile(const std::string &Path);

struct MakePatchOptions {
    // Name the records of every table that has a field of this name by that
    // field's text, rather than by number.
    std::optional<std::string> Key;
};

class FirstDatabase;
class Session;

// The changes from the database First was read from to the one Second
// holds, in the tables First was read for (every table, with the default
// DiffOptions), compared as DiffDatabases compares them. Raises ActionError when the files' tables or fields differ
// (a patch carries values only), or when a key text names two records of the
// first file.
Patch MakePatch(const FirstDatabase &First, const Session &Second, const MakePatchOptions &Options);

}  // namespace zebtable
