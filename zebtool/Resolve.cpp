/*
 * Turns command-line arguments into the table, field or record they name. Names go through
 * ArgumentText to UTF-8 and are looked up among the database's tables or one table's fields. A
 * record number is parsed and checked against the table's record count. A failed lookup raises
 * ActionError with a message that names what was asked for.
 */
#include "Resolve.h"

#include "CommandLine.h"
#include "Console.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"

namespace zebtool {

zebtable::TableInfo ResolveTable(const zebtable::Session &Database, const std::string &Argument) {
    const std::string name = ArgumentText(Argument);
    const auto table = zebtable::FindTableByText(zebtable::ReadTables(Database), name);
    if (!table) throw zebtable::ActionError(zebtable::messages::NoSuchTable(name));
    return *table;
}

const zebtable::FieldInfo &ResolveField(const std::vector<zebtable::FieldInfo> &Fields,
                                        const zebtable::TableInfo &Table, const std::string &Argument) {
    const std::string name = ArgumentText(Argument);
    const zebtable::FieldInfo *field = zebtable::FindFieldByText(Fields, name);
    if (!field) throw zebtable::ActionError(zebtable::messages::NoSuchField(zebtable::NameText(Table.Name), name));
    // The reference points into Fields, so the caller must keep that vector alive while using it.
    return *field;
}

int ResolveRecord(const zebtable::TableInfo &Table, const std::string &Argument) {
    const int record = ParseCount(Argument, "RECORD");
    // Only the upper bound is checked here. For example, with RecordCount 10, record 10 raises
    // NoSuchRecord and record 9 is returned.
    if (record >= Table.RecordCount)
        throw zebtable::ActionError(zebtable::messages::NoSuchRecord(zebtable::NameText(Table.Name), record));
    return record;
}

}  // namespace zebtool
