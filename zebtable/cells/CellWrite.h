// The write of one checked value: the set call of the field's kind, the
// value read back as the grid shows it, and whether the record's bytes
// changed. A single edit, a batch of edits and an import write through it
// alike.
#pragma once

#include <string>
#include <string_view>

#include "cells/InputRules.h"

namespace zebtable {

class CellReader;
class Session;
class TextColumn;

struct CellWriteOutcome {
    bool ReadBack = false;  // the field shows the value as checked
    bool Changed = false;   // the record's bytes differ from before
    std::string CellText;   // what the field shows now
};

// Input must be Accepted for Field, the field that calls by its name reach;
// Reader reads that field. Nothing is saved. Typed, when given, is the text
// Input was parsed from: when it is the text the float field shows already,
// nothing is written, so that typing a cell's own text keeps its value (a
// -0 shown as 0, a NaN's payload).
CellWriteOutcome WriteCheckedValue(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                                   const CellInput &Input, CellReader &Reader, std::string_view Typed = {});

// The set call and the read-back alone, for callers that write many values
// and know already that each changes its cell: Shown is cleared and then
// holds the one text the field shows now, so that one column serves every
// write without allocating. True when that text is Input.CellText. The
// field is read again only when the set call does not confirm the value.
bool WriteValue(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, const CellInput &Input,
                CellReader &Reader, TextColumn &Shown);

// The same for a number field whose reader reads values (see
// CellReader::ReadsValues), with the value as such a read gives it: its 32
// bits, a float's bit pattern. True when the field holds Value; otherwise
// Shown holds the text the field shows.
bool WriteNumber(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, uint32_t Value,
                 CellReader &Reader, TextColumn &Shown);

}  // namespace zebtable
