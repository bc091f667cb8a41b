// The open file beside another one: which tables, records and cells differ
// (the open file first, the other second, as DiffDatabases compares them),
// and the copying of a value or a record from the other file into the open
// one, checked and saved as a patch is.
#pragma once

#include <string>
#include <vector>

#include "PatchApply.h"

namespace zebtable {

struct CellDifference {
    int Record = 0;
    int Field = 0;           // list position in the open file's table
    std::string FieldName;   // its name as shown
    std::string OpenText, OtherText;
};

struct TableComparison {
    std::string Table;  // the name as shown
    bool InOpen = true, InOther = true;
    bool FieldsDiffer = false;  // a field added, removed, or of another type, offset or width
    std::vector<CellDifference> Cells;    // record by record, field by field
    std::vector<int> DeletedDiffer;       // records live in one file, deleted in the other
    int RecordsOnlyInOpen = 0, RecordsOnlyInOther = 0;

    bool Differs() const {
        return !InOpen || !InOther || FieldsDiffer || !Cells.empty() || !DeletedDiffer.empty() ||
               RecordsOnlyInOpen > 0 || RecordsOnlyInOther > 0;
    }
};

// Every table of either file, the open file's first. Raises ActionError
// (FileActionError) when a file cannot be read.
std::vector<TableComparison> CompareFiles(const std::string &OpenPath, const std::string &OtherPath);

// Copies the other file's value of one cell into the open file, or every
// value and the deleted state of one record, as one patch: a cell of the open
// file that no longer holds the text the comparison saw, or a text the input
// rules refuse, is a conflict and nothing is written; otherwise the file is
// saved once. Raises ActionError when the table or the record is missing
// from either file or the tables' fields differ.
PatchOutcome CopyValueFromFile(const std::string &OpenPath, const std::string &OtherPath, const std::string &Table,
                               int Record, int Field);
PatchOutcome CopyRecordFromFile(const std::string &OpenPath, const std::string &OtherPath, const std::string &Table,
                                int Record);

// What a patch file would do to the file at Path: every change and every
// conflict, nothing written. Raises ActionError when the patch cannot be
// read or is malformed, FileActionError when the database cannot be opened.
PatchOutcome PreviewPatchFile(const std::string &Path, const std::string &PatchPath);
// Applies the patch file all or nothing, saved once.
PatchOutcome ApplyPatchFile(const std::string &Path, const std::string &PatchPath);

}  // namespace zebtable
