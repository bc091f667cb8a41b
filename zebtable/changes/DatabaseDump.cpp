/*
 * Writes a database as tab-separated lines: the file layout, then one header line per table with
 * its capacity and counts. A table that owns its name also gets its field lines and one line per
 * record. Records are read through TableRows in exact form, one row at a time, so only one row's
 * texts are in memory however large the table.
 */
#include "changes/DatabaseDump.h"

#include "cells/CellNumbers.h"
#include "cells/TableRows.h"
#include "core/FileLayout.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"

namespace zebtable {

void WriteDatabaseDump(const Session &Database, std::ostream &Out) {
    Out << "layout\t" << LayoutName(ReadFileFacts(Database).Layout) << '\n';
    for (const TableInfo &table : ReadTables(Database)) {
        Out << "table\t" << NameText(table.Name) << "\tcapacity " << table.Capacity << "\trecords " << table.RecordCount
            << "\tdeleted " << table.DeletedCount << '\n';
        // A table whose name an earlier one already has gets only its header line; its fields and
        // records are not written.
        if (table.NameOwner != table.Index) continue;  // calls by its name reach an earlier table
        TableRows rows(Database, table, FullStop, CellReader::Form::Exact);
        for (const FieldInfo &field : rows.Fields()) {
            const auto type = TypeName(field.Type);
            Out << "field\t" << NameText(field.Name) << '\t'
                << (type ? std::string(*type) : "type " + std::to_string(field.Type)) << "\tbit " << field.BitOffset
                << "\twidth " << field.BitCount << '\n';
        }
        for (int record = 0; record < rows.RecordCount(); ++record) {
            rows.Read(record);
            // Each record line starts with its index and state, so deleted records are listed too.
            Out << record << (rows.Deleted() ? "\tdeleted" : "\tlive");
            for (size_t f = 0; f < rows.Fields().size(); ++f) Out << '\t' << rows.Text(f);
            Out << '\n';
        }
    }
}

}  // namespace zebtable
