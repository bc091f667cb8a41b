#include "cells/CellWrite.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/CellReader.h"
#include "cells/TextColumn.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "records/StoredRecord.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The set call of a number field, with what ZEBFieldSetValueAsInt64 takes
// (an integer's value, a float's bit pattern); true when the call confirms
// the field holds it. Every bit goes through the integer call: a float's
// pattern, a NaN's payload included, is never carried as a float.
bool SetNumber(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, int64_t Value) {
    return ZEBFieldSetValueAsInt64(Database.WriteHandle(), Table.Name.c_str(), Field.Name.c_str(), Record, Value);
}

// The 64-bit value of 32 bits as the value calls give them: a signed
// field's sign-extended, any other's as they are.
int64_t Widened(const FieldInfo &Field, uint32_t Value) {
    return Field.Kind == FieldKind::Signed ? int64_t{static_cast<int32_t>(Value)} : int64_t{Value};
}

// The deleted bit the record would have after the field's set call with the
// integer argument Argument (widened with sign, as the set calls do) or the
// text Bytes; none when the field's bits do not reach it.
std::optional<bool> DeletedBitAfter(const FieldInfo &Field, uint64_t RecordBits, int64_t Argument,
                                    const std::string *Bytes) {
    if (RecordBits == 0) return std::nullopt;
    const uint64_t bit = RecordBits - 1;
    if (Field.Kind == FieldKind::Text) {
        // Whole bytes from the field's first; a shorter text is padded with zeros.
        const uint64_t first = Field.BitOffset / 8, count = (uint64_t{Field.BitCount} + 7) / 8;
        if (bit / 8 < first || bit / 8 >= first + count) return std::nullopt;
        // The set call stores the text up to its first zero byte.
        const uint64_t at = bit / 8 - first;
        const size_t stored = Bytes ? std::min(Bytes->find('\0'), Bytes->size()) : 0;
        return at < stored && (static_cast<uint8_t>((*Bytes)[at]) & 0x80) != 0;
    }
    if (bit < Field.BitOffset || bit >= uint64_t{Field.BitOffset} + Field.BitCount) return std::nullopt;
    const uint64_t k = bit - Field.BitOffset;
    return ((static_cast<uint64_t>(Argument) >> std::min<uint64_t>(k, 63)) & 1) != 0;
}

// Refuses, before anything is written, a value that would change the
// record's deleted state through a field that reaches onto its deleted bit:
// a record is deleted or made live by its own commands alone.
void RefuseDeletedBitChange(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                            int64_t Argument, const std::string *Bytes) {
    const int32_t size = ZEBTableRecordRead(Database.Handle(), Table.Name.c_str(), Record, nullptr, 0);
    if (size <= 0) return;  // no such record: the set call fails and says so
    const std::optional<bool> after = DeletedBitAfter(Field, uint64_t(size) * 8, Argument, Bytes);
    if (!after) return;
    const bool deleted = ZEBTableRecordDeleted(Database.Handle(), Table.Name.c_str(), Record);
    if (*after != deleted)
        throw ActionError(messages::DeletedBitWrite(NameText(Table.Name), NameText(Field.Name), Record, *after));
}

}  // namespace

bool WriteValue(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, const CellInput &Input,
                CellReader &Reader, TextColumn &Shown) {
    RefuseDeletedBitChange(Database, Table, Field, Record, Input.IntegerArgument,
                           Field.Kind == FieldKind::Text ? &Input.Bytes : nullptr);
    const bool confirmed = Field.Kind == FieldKind::Text
                               ? ZEBFieldSetValueAsString(Database.WriteHandle(), Table.Name.c_str(),
                                                          Field.Name.c_str(), Record, Input.Bytes.c_str())
                               : SetNumber(Database, Table, Field, Record, Input.IntegerArgument);
    Shown.Clear();
    // The set call reads the field back itself: when it confirms that the
    // field holds the value given, the cell shows that value's text, which
    // the input rules made. A denial is checked against the text the field
    // shows.
    if (confirmed) {
        Shown.AppendCell(Input.CellText);
        return true;
    }
    Reader.AppendTo(Record, Shown);
    return Shown.Cell(0) == Input.CellText;
}

bool WriteNumber(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record, uint32_t Value,
                 CellReader &Reader, TextColumn &Shown) {
    RefuseDeletedBitChange(Database, Table, Field, Record, Widened(Field, Value), nullptr);
    if (SetNumber(Database, Table, Field, Record, Widened(Field, Value))) return true;
    // Denied: the field may hold the value all the same (see WriteValue).
    std::vector<uint32_t> held;
    Reader.AppendValues(Record, 1, held);
    if (held.front() == Value) return true;
    Shown.Clear();
    Reader.AppendTo(Record, Shown);
    return false;
}

CellWriteOutcome WriteCheckedValue(Session &Database, const TableInfo &Table, const FieldInfo &Field, int Record,
                                   const CellInput &Input, CellReader &Reader, std::string_view Typed) {
    if (Field.Kind == FieldKind::Float && !Typed.empty()) {
        // Only a float's text may stand for other bits than those it was
        // made from; every other kind's text is its value.
        std::string shown = Reader.ShownText(Record);
        if (shown == Typed) return {true, false, std::move(shown)};
    }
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
