#include "cells/TableRows.h"

#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {

TableRows::TableRows(const Session &Database, const TableInfo &Table, std::string_view Separator,
                     CellReader::Form Texts)
    : database_(Database), table_(Table), fields_(ReadFields(Database, Table)) {
    readers_.reserve(fields_.size());
    for (const FieldInfo &field : fields_)
        readers_.emplace_back(Database, table_, fields_[static_cast<size_t>(field.NameOwner)], Separator, Texts);
}

void TableRows::Read(int Record) {
    record_ = Record;
    deleted_ = ZEBTableRecordDeleted(database_.Handle(), table_.Name.c_str(), Record);
    row_.Clear();
    for (CellReader &reader : readers_) reader.AppendTo(Record, row_);
}

}  // namespace zebtable
