// add, remove, delete, undelete and compact: one action and one save each.
#include <string>
#include <vector>

#include "Commands.h"
#include "Console.h"
#include "DamageGuard.h"
#include "Resolve.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "records/RecordCommands.h"

namespace zebtool {
namespace {

// The table and record that the arguments name.
struct Target {
    zebtable::TableInfo Table;
    int Record = 0;
};

Target ResolveTarget(const zebtable::Session &Database, const Arguments &Args) {
    Target target;
    target.Table = ResolveTable(Database, Args.At(1));
    if (Args.Positional().size() > 2) target.Record = ResolveRecord(target.Table, Args.At(2));
    return target;
}

int ChangeDeleted(const Arguments &Args, bool Deleted) {
    // Held for writing from the first read to the save.
    zebtable::Session database(Args.At(0), zebtable::Session::Access::Write);
    RefuseDamagedFile(database, Args);
    const Target target = ResolveTarget(database, Args);
    const std::string what =
        "record " + std::to_string(target.Record) + " of table " + zebtable::NameText(target.Table.Name);
    if (zebtable::SetRecordDeleted(database, target.Table.Name, target.Record, Deleted))
        Out() << what << (Deleted ? " marked deleted\n" : " marked live\n");
    else Out() << what << (Deleted ? " is deleted already" : " is live already") << ": nothing changed\n";
    return ExitDone;
}

}  // namespace

int RunAdd(const Arguments &Args) {
    const auto countText = Args.Value("count");
    const int count = countText ? ParseCount(*countText, "--count") : 1;
    if (count < 1) throw UsageError("--count must be 1 or more");
    // Held for writing from the first read to the save.
    zebtable::Session database(Args.At(0), zebtable::Session::Access::Write);
    RefuseDamagedFile(database, Args);
    const Target target = ResolveTarget(database, Args);
    const std::string table = zebtable::NameText(target.Table.Name);
    for (const int record : zebtable::AddRecords(database, target.Table.Name, count))
        Out() << "added record " << record << " to table " << table << '\n';
    return ExitDone;
}

int RunRemove(const Arguments &Args) {
    // Held for writing from the first read to the save.
    zebtable::Session database(Args.At(0), zebtable::Session::Access::Write);
    RefuseDamagedFile(database, Args);
    const Target target = ResolveTarget(database, Args);
    zebtable::RemoveRecord(database, target.Table.Name, target.Record);
    Out() << "removed record " << target.Record << " of table " << zebtable::NameText(target.Table.Name)
          << "; later records moved down by one\n";
    return ExitDone;
}

int RunDelete(const Arguments &Args) { return ChangeDeleted(Args, true); }

int RunUndelete(const Arguments &Args) { return ChangeDeleted(Args, false); }

int RunCompact(const Arguments &Args) {
    // Held for writing from the first read to the save.
    zebtable::Session database(Args.At(0), zebtable::Session::Access::Write);
    RefuseDamagedFile(database, Args);
    const std::vector<zebtable::CompactedTable> tables = zebtable::CompactDatabase(database);
    if (tables.empty()) Out() << "no deleted records: nothing removed\n";
    for (const zebtable::CompactedTable &table : tables)
        Out() << "table " << zebtable::NameText(table.Name) << ": " << (table.RecordsBefore - table.RecordsAfter)
              << " deleted records removed (" << table.RecordsBefore << " -> " << table.RecordsAfter << " records)\n";
    return ExitDone;
}

}  // namespace zebtool
