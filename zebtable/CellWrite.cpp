/*
 * Performs one checked write without saving it. WriteCheckedValue keeps the record's raw bytes,
 * calls WriteValue to set the field and read it back through the caller's CellReader into a
 * one-cell TextColumn, and then compares the bytes again. The caller decides from ReadBack and
 * Changed whether to save.
 */
#include "CellWrite.h"

#include <cstdint>
#include <vector>

#include "CellReader.h"
#include "Session.h"
#include "TextColumn.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// Size first with a null buffer, then the copy; a non-positive size yields an empty vector.
std::vector<uint8_t> RecordBytes(const Session &Database, const std::string &Table, int Record) {
    const int32_t size = ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, nullptr, 0);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, bytes.data(), size);
    return bytes;
}

}  // namespace

// Shown is cleared first so that cell 0 holds this record's text; the result is true only when
// that text equals the text the input was checked as.
bool WriteValue(const Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                const CellInput &Input, CellReader &Reader, TextColumn &Shown) {
    const int32_t handle = Database.Handle();
    const char *table = Table.Name.c_str(), *field = Field.Name.c_str();
    switch (Field.Kind) {
    case FieldKind::Text: ZEBFieldSetValueAsString(handle, table, field, Record, Input.Bytes.c_str()); break;
    case FieldKind::Float: ZEBFieldSetValueAsFloat(handle, table, field, Record, Input.FloatValue); break;
    default: ZEBFieldSetValueAsInteger(handle, table, field, Record, Input.IntegerArgument); break;
    }
    Shown.Clear();
    Reader.AppendTo(Record, Shown);
    return Shown.Cell(0) == Input.CellText;
}

CellWriteOutcome WriteCheckedValue(const Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                                   const CellInput &Input, CellReader &Reader) {
    const std::vector<uint8_t> before = RecordBytes(Database, Table.Name, Record);
    TextColumn shown;
    CellWriteOutcome outcome;
    outcome.ReadBack = WriteValue(Database, Table, Field, Record, Input, Reader, shown);
    // Filled even when ReadBack is false, so a caller can report what the field actually shows.
    outcome.CellText = shown.Cell(0);
    outcome.Changed = RecordBytes(Database, Table.Name, Record) != before;
    return outcome;
}

}  // namespace zebtable
