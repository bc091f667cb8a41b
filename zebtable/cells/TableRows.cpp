#include "cells/TableRows.h"

#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {

TableRows::TableRows(const Session &Database, const TableInfo &Table, std::string Separator)
    : database_(Database), table_(Table), fields_(ReadFields(Database, Table)) {
    readers_.reserve(fields_.size());
    for (const FieldInfo &field : fields_)
        readers_.emplace_back(Database, table_, fields_[static_cast<size_t>(field.NameOwner)], Separator);
}

void TableRows::Read(int Record) {
    record_ = Record;
    deleted_ = ZEBTableRecordDeleted(database_.Handle(), table_.Name.c_str(), Record);
    row_.Clear();
    for (CellReader &reader : readers_) reader.AppendTo(Record, row_);
}

bool TableRows::NegativeZero(size_t Field) {
    if (fields_[Field].Kind != FieldKind::Float || record_ < 0) return false;
    std::vector<uint32_t> value;
    readers_[Field].AppendValues(record_, 1, value);
    return !value.empty() && value.front() == 0x80000000u;
}

}  // namespace zebtable
