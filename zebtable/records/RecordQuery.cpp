/*
 * Guards the library's value lookup. FindRecordsHolding refuses, with a reason, every field or
 * value the query cannot take, then runs the query and copies out its results. The checks run
 * cheapest first: the field's kind and width, then the parsed text, and only for signed fields a
 * scan of the live records through FirstLiveNegative. ZEBQueryGetResult takes only a position, so
 * the results are read straight after the find call.
 */
#include "records/RecordQuery.h"

#include "cells/CellNumbers.h"
#include "cells/InputRules.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The first live record whose signed field holds a negative value, or -1:
// the query's index has no slot for it, so the lookup would fail.
int FirstLiveNegative(const Session &Database, const TableInfo &Table, const FieldInfo &Field) {
    // The scan uses Table.RecordCount as read and skips deleted records. It makes one or two
    // library calls per record.
    for (int r = 0; r < Table.RecordCount; ++r)
        if (!ZEBTableRecordDeleted(Database.Handle(), Table.Name.c_str(), r) &&
            ZEBFieldGetValueAsInteger(Database.Handle(), Table.Name.c_str(), Field.Name.c_str(), r) < 0)
            return r;
    return -1;
}

}  // namespace

std::vector<int> FindRecordsHolding(const Session &Database, const TableInfo &Table, const FieldInfo &Field,
                                    std::string_view Text) {
    const std::string where = messages::FieldOfTable(NameText(Field.Name), NameText(Table.Name));
    if (Field.Kind == FieldKind::Text || Field.Kind == FieldKind::Float)
        throw ActionError(messages::LookupNotInteger(where, Field.Kind == FieldKind::Text));
    if (Field.BitCount > MaxLookupBits)
        throw ActionError(messages::LookupTooWide(where, MaxLookupBits, Field.BitCount));
    // The text is parsed the way a cell of this field takes it, so format and range rules match
    // cell input.
    const CellInput value = ParseTypedValue(Field, Text, FullStop);
    if (value.State != CellInput::Accepted) throw ActionError(messages::NotAValueOf(Text, where, value.Reason));
    // A value that parses but is negative, such as -3 in a signed field, has no slot in the index.
    if (value.IntegerArgument < 0) throw ActionError(messages::LookupNegativeValue(value.CellText));
    if (Field.Kind == FieldKind::Signed) {
        const int negative = FirstLiveNegative(Database, Table, Field);
        if (negative >= 0) throw ActionError(messages::LookupNegativeRecord(where, negative));
    }
    const int32_t found = ZEBQueryFindUnsignedInt(Database.Handle(), Table.Name.c_str(), Field.Name.c_str(),
                                                  static_cast<int32_t>(value.IntegerArgument));
    std::vector<int> records;
    // A zero or negative count from the query reserves nothing and skips the loop, giving an empty
    // list. Negative record numbers among the results are dropped.
    records.reserve(static_cast<size_t>(found > 0 ? found : 0));
    for (int32_t i = 0; i < found; ++i) {
        const int32_t record = ZEBQueryGetResult(i);
        if (record >= 0) records.push_back(record);
    }
    return records;
}

}  // namespace zebtable
