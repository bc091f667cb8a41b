// Typed text to a checked write: one action that opens the file, writes the
// value a cell's text stands for, reads it back, saves only when the record
// changed, and closes the file. A value the field cannot hold is refused
// before the file is touched; a write that does not read back as typed is
// not saved. So every edit either lands in the file exactly as the cell then
// shows it, or changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "InputRules.h"

namespace zebtable {

struct CellAddress {
    std::string Table;  // the table's name (8-bit)
    int Field = 0;      // list position of the field in the table
    int Record = 0;
};

struct EditResult {
    enum Status {
        Waiting,    // empty or unfinished text: nothing written, nothing said
        Unchanged,  // the field already held the value: nothing saved
        Written,    // written and saved
        Refused     // the field cannot hold the text: the file is as it was
    } State = Waiting;
    // What the cell shows now: the value the file holds (Unchanged, Written).
    std::string CellText;
    // Why the text was refused, for the user.
    std::string Reason;
};

// Field is the field as the caller last read it: text that it refuses or
// that is unfinished needs no file access. Raises ActionError when the file
// cannot be opened or saved (the file is then as it was).
EditResult EditCell(const std::string &Path, const CellAddress &Cell, const FieldInfo &Field, std::string_view Text,
                    std::string_view Separator);

}  // namespace zebtable
