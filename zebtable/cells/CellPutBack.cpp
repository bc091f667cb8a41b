/*
 * Records each cell's exact text before a write, through one lazily made reader per field, and
 * rewrites those texts in reverse order on PutBack.
 */
#include "cells/CellPutBack.h"

#include "cells/CellNumbers.h"
#include "cells/CellWrite.h"
#include "cells/InputRules.h"

namespace zebtable {

CellPutBack::CellPutBack(Session &Database, const TableInfo &Table) : database_(Database), table_(Table) {}
CellPutBack::~CellPutBack() = default;

// Readers are made once per field index, in exact form with the full stop, so their texts parse
// back through ParseCellInput.
CellReader &CellPutBack::Reader(const FieldInfo &Field) {
    auto found = readers_.find(Field.Index);
    if (found == readers_.end())
        found = readers_.emplace(Field.Index, CellReader(database_, table_, Field, FullStop, CellReader::Form::Exact))
                    .first;
    return found->second;
}

void CellPutBack::Note(const FieldInfo &Field, int Record) {
    // This must be called before the write, since it reads the current text.
    cells_.push_back({&Field, Record, Reader(Field).Text(Record)});
}

void CellPutBack::PutBack() {
    // Latest first, so a cell noted twice ends with its earliest text.
    for (auto cell = cells_.rbegin(); cell != cells_.rend(); ++cell) {
        const CellInput before = ParseCellInput(*cell->Field, cell->Text, FullStop);
        // A text that no longer parses as Accepted is not written.
        if (before.State == CellInput::Accepted)
            WriteCheckedValue(database_, table_, *cell->Field, cell->Record, before, Reader(*cell->Field));
    }
    cells_.clear();
}

}  // namespace zebtable
