// Many cell writes as one action: every text is checked by the input rules
// first, and only when none is refused are they all written, each read back,
// and the file saved once. A paste, a replace and an import use it, so a
// refused cell among thousands leaves the file byte for byte as it was.
#pragma once

#include <string>
#include <vector>

#include "cells/InputRules.h"

namespace zebtable {

class Session;

struct CellChange {
    int Field = 0;  // list position of the field in the table
    int Record = 0;
    std::string Text;  // typed text, as a cell takes it
};

struct CellRefusal {
    size_t Change = 0;  // position in the batch
    std::string Reason;
};

struct BatchResult {
    // Every refused change; when any, nothing was written.
    std::vector<CellRefusal> Refused;
    size_t Written = 0;    // cells whose value changed
    size_t Unchanged = 0;  // cells that already held their value
    // The texts the cells show afterwards, one per change (when written).
    std::vector<std::string> CellTexts;
};

// Checks, then writes every change and saves once, in the open session (a
// session opened for Write). Raises ActionError when a write does not read
// back as checked (nothing is saved then) or the file cannot be saved.
BatchResult WriteCellChanges(Session &Database, const std::string &Table, const std::vector<CellChange> &Changes,
                             const std::string &Separator);

}  // namespace zebtable
