// The write of one checked value: the set call of the field's kind, the
// value read back as the grid shows it, and whether the record's bytes
// changed. A single edit and a batch of edits write through it alike.
#pragma once

#include <string>

#include "InputRules.h"

namespace zebtable {

class CellReader;
class Session;

struct CellWriteOutcome {
    bool ReadBack = false;  // the field shows the value as checked
    bool Changed = false;   // the record's bytes differ from before
    std::string CellText;   // what the field shows now
};

// Input must be Accepted for Field, the field that calls by its name reach;
// Reader reads that field. Nothing is saved.
CellWriteOutcome WriteCheckedValue(const Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                                   const CellInput &Input, CellReader &Reader);

}  // namespace zebtable
