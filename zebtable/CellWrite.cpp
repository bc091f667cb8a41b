#include "CellWrite.h"

#include <cstdint>
#include <vector>

#include "CellReader.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

std::vector<uint8_t> RecordBytes(const Session &Database, const std::string &Table, int Record) {
    const int32_t size = ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, nullptr, 0);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, bytes.data(), size);
    return bytes;
}

}  // namespace

CellWriteOutcome WriteCheckedValue(const Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                                   const CellInput &Input, CellReader &Reader) {
    const int32_t handle = Database.Handle();
    const char *table = Table.Name.c_str(), *field = Field.Name.c_str();
    const std::vector<uint8_t> before = RecordBytes(Database, Table.Name, Record);
    switch (Field.Kind) {
    case FieldKind::Text: ZEBFieldSetValueAsString(handle, table, field, Record, Input.Bytes.c_str()); break;
    case FieldKind::Float: ZEBFieldSetValueAsFloat(handle, table, field, Record, Input.FloatValue); break;
    default: ZEBFieldSetValueAsInteger(handle, table, field, Record, Input.IntegerArgument); break;
    }
    CellWriteOutcome outcome;
    outcome.CellText = Reader.Text(Record);
    outcome.ReadBack = outcome.CellText == Input.CellText;
    outcome.Changed = RecordBytes(Database, Table.Name, Record) != before;
    return outcome;
}

}  // namespace zebtable
