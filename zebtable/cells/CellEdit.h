// Typed text to a checked write, in the session of one action: the value a
// cell's text stands for is written, read back, and the file saved only
// when the record changed. A value the field cannot hold is refused before
// the file is touched; a write that does not read back as typed is not
// saved. So every edit either lands in the file exactly as the cell then
// shows it, or changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cells/InputRules.h"

namespace zebtable {

class Session;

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
    // The same value as the library's value call gives it, for a field whose
    // cells are kept as values (CellReader::ReadsValues): what the grid's hex
    // view shows is made from it.
    std::optional<uint32_t> CellBits;
    // Why the text was refused, for the user.
    std::string Reason;
};

// The edit's outcome when the typed text needs no file, given the text as
// ParseCellInput read it for the field as the caller last read it: Waiting
// for an empty or unfinished text, Refused for one that field cannot hold;
// none when the text is to be written. A front end reads the text once, asks
// first, and opens the file only for text that may be written.
std::optional<EditResult> EditWithoutFile(const CellInput &Typed);

// Writes the text to the cell in Database, a session opened for Write, and
// saves when the record changed. Field is the field as the caller last read
// it; the cell is checked again against the file as the session holds it.
// Raises ActionError when the table, record or field is gone, or the file
// cannot be saved (the file is then as it was).
EditResult EditCell(Session &Database, const CellAddress &Cell, const FieldInfo &Field, std::string_view Text,
                    std::string_view Separator);

// The same for text read already: Typed is ParseCellInput(Field, Text,
// Separator). It is written as read while the file's field reads text as
// Field does; a field the file has changed since reads Text by its own rules.
EditResult EditCell(Session &Database, const CellAddress &Cell, const FieldInfo &Field, const CellInput &Typed,
                    std::string_view Text, std::string_view Separator);

}  // namespace zebtable
