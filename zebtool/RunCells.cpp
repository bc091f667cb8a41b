// get, set and find: one cell, and records by value.
#include <string>
#include <vector>

#include "Commands.h"
#include "Console.h"
#include "DamageGuard.h"
#include "Resolve.h"
#include "StandardStreams.h"
#include "cells/CellEdit.h"
#include "cells/CellNumbers.h"
#include "cells/CellReader.h"
#include "cells/InputRules.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "records/RecordQuery.h"

namespace zebtool {
namespace {

// The machine formats' decimal separator, whatever the locale.

std::string Where(const zebtable::TableInfo &Table, const zebtable::FieldInfo &Field, int Record) {
    // Gives a place such as "record 3, field X of table T", with both names shown as NameText
    // prints them.
    return "record " + std::to_string(Record) + ", field " + zebtable::NameText(Field.Name) + " of table " +
           zebtable::NameText(Table.Name);
}

}  // namespace

int RunGet(const Arguments &Args) {
    // InputPath lets the database be given as standard input. The session only reads.
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::TableInfo table = ResolveTable(database, Args.At(1));
    const std::vector<zebtable::FieldInfo> fields = zebtable::ReadFields(database, table);
    const zebtable::FieldInfo &field = ResolveField(fields, table, Args.At(2));
    const int record = ResolveRecord(table, Args.At(3));
    // The cell's text and a newline are the only output. An unknown table, field or record has
    // already raised ActionError in the Resolve calls.
    Out() << zebtable::CellReader(database, table, field, zebtable::FullStop).Text(record) << '\n';
    return ExitDone;
}

int RunSet(const Arguments &Args) {
    const std::string value = ArgumentText(Args.At(4));
    // Held for writing from the first read to the save.
    zebtable::Session database(Args.At(0), zebtable::Session::Access::Write);
    // The damage check runs before any cell is read or edited, so a damaged file is refused before
    // EditCell can write to it.
    RefuseDamagedFile(database, Args);
    const zebtable::TableInfo table = ResolveTable(database, Args.At(1));
    const std::vector<zebtable::FieldInfo> fields = zebtable::ReadFields(database, table);
    const zebtable::FieldInfo field = ResolveField(fields, table, Args.At(2));
    const int record = ResolveRecord(table, Args.At(3));
    // The old text is read before the edit so that a written change can be printed as "before ->
    // after".
    const std::string before = zebtable::CellReader(database, table, field, zebtable::FullStop).Text(record);
    const zebtable::EditResult result =
        zebtable::EditCell(database, {table.Name, field.Index, record}, field, value, zebtable::FullStop);
    switch (result.State) {
    case zebtable::EditResult::Written:
        Out() << Where(table, field, record) << ": " << before << " -> " << result.CellText << '\n';
        return ExitDone;
    case zebtable::EditResult::Unchanged:
        Out() << Where(table, field, record) << ": " << result.CellText << " (unchanged)\n";
        return ExitDone;
    case zebtable::EditResult::Waiting:
        // The refusal wording depends on the input: an empty value is passed as CellInput::Empty,
        // and anything else as CellInput::Unfinished.
        PrintMessage(Where(table, field, record) + ": \"" + value + "\" refused: " +
                     zebtable::WholeValueRefusal(
                         field, value.empty() ? zebtable::CellInput::Empty : zebtable::CellInput::Unfinished) +
                     "; the file was not touched.");
        // A refused value ends with ExitFound rather than ExitDone.
        return ExitFound;
    case zebtable::EditResult::Refused:
        // The editor's message, and the reason.
        PrintMessage(zebtable::messages::SizeError);
        PrintMessage(Where(table, field, record) + ": \"" + value + "\" refused: " + result.Reason +
                     "; the file was not touched.");
        return ExitFound;
    }
    // Reached only when State holds none of the four values the switch handles.
    return ExitFailed;
}

int RunFind(const Arguments &Args) {
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::TableInfo table = ResolveTable(database, Args.At(1));
    const std::vector<zebtable::FieldInfo> fields = zebtable::ReadFields(database, table);
    const zebtable::FieldInfo &field = ResolveField(fields, table, Args.At(2));
    // Each matching record number goes on its own line. No match prints nothing and still returns
    // ExitDone.
    for (const int record : zebtable::FindRecordsHolding(database, table, field, ArgumentText(Args.At(3))))
        Out() << record << '\n';
    return ExitDone;
}

}  // namespace zebtool
