#include "cells/CellWrite.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "cells/CellReader.h"
#include "core/Session.h"
#include "records/StoredRecord.h"
#include "cells/TextColumn.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The set call of a number field, with the value's 32 bits (a float's bit
// pattern); true when the call confirms the field holds the value.
bool SetNumber(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, uint32_t Value) {
    const int32_t handle = Database.WriteHandle();
    const char *table = Table.Name.c_str(), *field = Field.Name.c_str();
    if (Field.Kind == FieldKind::Float)
        return ZEBFieldSetValueAsFloat(handle, table, field, Record, std::bit_cast<float>(Value));
    return ZEBFieldSetValueAsInteger(handle, table, field, Record, static_cast<int32_t>(Value));
}

}  // namespace

bool WriteValue(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                const CellInput &Input, CellReader &Reader, TextColumn &Shown) {
    const bool confirmed =
        Field.Kind == FieldKind::Text
            ? ZEBFieldSetValueAsString(Database.WriteHandle(), Table.Name.c_str(), Field.Name.c_str(), Record, Input.Bytes.c_str())
            : SetNumber(Database, Table, Field, Record,
                        Field.Kind == FieldKind::Float ? std::bit_cast<uint32_t>(Input.FloatValue)
                                                       : static_cast<uint32_t>(Input.IntegerArgument));
    Shown.Clear();
    // The set call reads the field back itself: when it confirms that the
    // field holds the value given, the cell shows that value's text, which
    // the input rules made. It also denies values it did store (an unsigned
    // value of 2^31 or more, given as a negative 32-bit argument), so a
    // denial is checked against the text the field shows.
    if (confirmed) {
        Shown.AppendCell(Input.CellText);
        return true;
    }
    Reader.AppendTo(Record, Shown);
    return Shown.Cell(0) == Input.CellText;
}

bool WriteNumber(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, uint32_t Value,
                 CellReader &Reader, TextColumn &Shown) {
    if (SetNumber(Database, Table, Field, Record, Value)) return true;
    // Denied: the field may hold the value all the same (see WriteValue).
    std::vector<uint32_t> held;
    Reader.AppendValues(Record, 1, held);
    if (held.front() == Value) return true;
    Shown.Clear();
    Reader.AppendTo(Record, Shown);
    return false;
}

CellWriteOutcome WriteCheckedValue(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                                   const CellInput &Input, CellReader &Reader) {
    // A record the library cannot read (a damaged count) has no bytes before
    // or after: its write does not read back either.
    const std::optional<std::vector<uint8_t>> before = ReadRecordBytes(Database, Table.Name, Record);
    TextColumn shown;
    CellWriteOutcome outcome;
    outcome.ReadBack = WriteValue(Database, Table, Field, Record, Input, Reader, shown);
    outcome.CellText = shown.Cell(0);
    outcome.Changed = ReadRecordBytes(Database, Table.Name, Record) != before;
    return outcome;
}

}  // namespace zebtable
