// Finding text in a table's cells, and the replaces that follow: every cell
// whose text holds what is sought (or is it, with "whole cell"), in any
// letter case unless "match case" is on; letter case folds the ASCII letters
// and the Latin-1 ones, the characters a stored string can hold. A string
// cell shown in the "$"-hex form is matched on the characters it holds,
// never on its hex digits, by find and replace alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellBatch.h"

namespace zebtable {

class TableCells;
struct FieldInfo;

struct FindOptions {
    bool MatchCase = false;
    bool WholeCell = false;
};

struct CellRef {
    int Field = 0, Record = 0;
    bool operator==(const CellRef &) const = default;
};

// The characters, in UTF-8, that a cell of Field stands for when it is a
// string shown in the "$"-hex form; none for every other cell, which stands
// for its text.
std::optional<std::string> HexStringCharacters(const FieldInfo &Field, std::string_view CellText);

// Whether a text matches.
bool CellMatches(std::string_view CellText, std::string_view Needle, const FindOptions &Options);

// Every matching cell, field by field and in record order within a field.
// An empty needle finds nothing.
std::vector<CellRef> FindCells(const TableCells &Cells, std::string_view Needle, const FindOptions &Options);

// Replacing what was found: every matching cell of the table, or of one
// field, gets its text with each occurrence replaced (or, with "whole cell",
// the replacement itself). Each new text is checked by the input rules.
struct ReplacePlan {
    std::vector<CellRef> Cells;  // every cell that would change
    std::vector<std::string> OldTexts, NewTexts;
    std::vector<std::string> Refusals;  // per cell: empty, or why it is refused
    // The changes of the accepted cells, for WriteCellChanges.
    std::vector<CellChange> Accepted() const;
};

ReplacePlan PlanReplace(const TableCells &Cells, std::string_view Needle, std::string_view Replacement,
                        const FindOptions &Options, std::optional<int> OnlyField, std::string_view Separator);

}  // namespace zebtable
