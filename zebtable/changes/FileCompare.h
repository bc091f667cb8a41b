// The open file beside another one: which tables, records and cells differ
// (the open file first, the other second, as DiffDatabases compares them),
// and the copying of a value or a record from the other file into the open
// one, checked and saved as a patch is. Each file is opened once, and the
// first closed before the second opens: the other file may be the open file
// itself.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "changes/PatchApply.h"

namespace zebtable {

class FirstDatabase;
class Session;

struct CellDifference {
    int Record = 0;
    int Field = 0;          // list position in the open file's table
    std::string FieldName;  // its name as shown
    std::string OpenText, OtherText;
};

struct TableComparison {
    std::string Table;  // the name as shown
    bool InOpen = true, InOther = true;
    bool FieldsDiffer = false;          // a field added, removed, or of another type, offset or width
    std::vector<CellDifference> Cells;  // record by record, field by field
    std::vector<int> DeletedDiffer;     // records live in one file, deleted in the other
    std::vector<int> DeletedInOpen;     // those of them deleted in the open file
    int RecordsOnlyInOpen = 0, RecordsOnlyInOther = 0;

    bool Differs() const {
        return !InOpen || !InOther || FieldsDiffer || !Cells.empty() || !DeletedDiffer.empty() ||
               RecordsOnlyInOpen > 0 || RecordsOnlyInOther > 0;
    }
};

// Every table of either file, the open file's first: Open read whole (with
// the default DiffOptions), compared with the other file Other holds.
std::vector<TableComparison> CompareFiles(const FirstDatabase &Open, const Session &Other);

// One record of a file as a copy from it needs it: its fields, the texts of
// its cells and its deleted state.
struct RecordTexts {
    std::string Path;   // the file it was read from, for messages
    std::string Table;  // the table's name as shown
    int Record = 0;
    std::vector<std::string> FieldNames;                           // as shown
    std::vector<std::tuple<uint16_t, uint32_t, uint32_t>> Layout;  // each field's type, bit offset and width
    std::vector<std::string> Texts;
    bool Deleted = false;
};

// Raises ActionError when the file has no such table (by its name as shown)
// or record.
RecordTexts ReadRecordTexts(const Session &Database, const std::string &Table, int Record);

// Copies the other file's value of one cell (Field, a list position) into
// the open file, or every value and the deleted state of one record, as one
// patch in Open, a session opened for Write: a cell of the open file that no
// longer holds the text the comparison saw, or a text the input rules
// refuse, is a conflict and nothing is written; otherwise the file is saved
// once. Raises ActionError when the table or the record is missing from the
// open file or the tables' fields differ.
PatchOutcome CopyValueFrom(Session &Open, const RecordTexts &Other, int Field);
PatchOutcome CopyRecordFrom(Session &Open, const RecordTexts &Other);

// What a patch file would do to the file Database holds: every change and
// every conflict, nothing written. Raises ActionError when the patch cannot
// be read or is malformed.
PatchOutcome PreviewPatchFile(const Session &Database, const std::string &PatchPath);
// Applies the patch file all or nothing, saved once, in a session opened for
// Write.
PatchOutcome ApplyPatchFile(Session &Database, const std::string &PatchPath);

}  // namespace zebtable
