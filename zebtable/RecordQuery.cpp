/*
 * Finds the records of a table whose integer field holds the value typed as text. The text first
 * passes the field's cell input rules, then goes to the library's lookup, and each index the
 * lookup returns is collected.
 */
#include "RecordQuery.h"

#include "ActionError.h"
#include "InputRules.h"
#include "NameText.h"
#include "Session.h"
#include "zebcore.h"

namespace zebtable {

std::vector<int> FindRecordsHolding(const Session &Database, const TableInfo &Table, const FieldInfo &Field,
                                    std::string_view Text) {
    const std::string where = "field " + NameText(Field.Name) + " of table " + NameText(Table.Name);
    if (Field.Kind == FieldKind::Text || Field.Kind == FieldKind::Float)
        throw ActionError("Records are looked up by integer fields only; " + where + " holds " +
                          (Field.Kind == FieldKind::Text ? "strings." : "floats."));
    // The separator matters only to floats, which are refused above.
    const CellInput value = ParseCellInput(Field, Text, ".");
    if (value.State != CellInput::Accepted) {
        // Empty and Unfinished input, such as "-" or "0x", have no reason of their own.
        const std::string reason = value.State == CellInput::Refused ? value.Reason : "not a whole value";
        throw ActionError("\"" + std::string(Text) + "\" is not a value of " + where + ": " + reason + ".");
    }
    // The query compares the field's value with the signed 32-bit number it
    // is given: an unsigned value of 2^31 or more has no such number.
    if (Field.Kind != FieldKind::Signed && value.IntegerArgument < 0)
        throw ActionError("The lookup takes values up to 2147483647; " + value.CellText + " cannot be looked up in " +
                          where + ".");
    const int32_t found = ZEBQueryFindUnsignedInt(Database.Handle(), Table.Name.c_str(), Field.Name.c_str(),
                                                  value.IntegerArgument);
    std::vector<int> records;
    // A negative count from the lookup leaves the list empty. Results are read by position from 0
    // up to the count, and negative entries are skipped.
    records.reserve(static_cast<size_t>(found > 0 ? found : 0));
    for (int32_t i = 0; i < found; ++i) {
        const int32_t record = ZEBQueryGetResult(i);
        if (record >= 0) records.push_back(record);
    }
    return records;
}

}  // namespace zebtable
