/*
 * Compares two databases table by table, handing each difference to a DiffSink as it is found.
 * FirstDatabase reads the old file's compared tables into TableCells within a memory budget.
 * DiffDatabases pairs them by name with the second file's tables, and Comparison walks each pair:
 * fields by name, then records by index, with the new side streamed through TableRows. DiffCounter
 * is a sink that turns that stream into counts per table.
 */
#include "changes/Diff.h"

#include <unordered_map>

#include "cells/CellNumbers.h"
#include "cells/TableCells.h"
#include "cells/TableRows.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"

namespace zebtable {
namespace {

// The machine formats' decimal separator, whatever the locale.

// The tables that calls by name reach (the first of each name), and only the
// one asked for when one is.
bool Compared(const TableInfo &Table, const DiffOptions &Options) {
    // Skips a table whose name an earlier table already has; with Options.Table set, also every
    // table whose shown name differs from it.
    return Table.NameOwner == Table.Index && (!Options.Table || NameText(Table.Name) == *Options.Table);
}

// For each field of Second, the field of First of the same name (the k-th
// of a name matches the k-th), or -1.
std::vector<int> MatchFields(const std::vector<FieldInfo> &First, const std::vector<FieldInfo> &Second) {
    std::unordered_map<std::string, std::vector<int>> byName;
    // A repeated name keeps its fields' indices in order, so the k-th field of that name can be
    // taken.
    for (const FieldInfo &field : First) byName[field.Name].push_back(field.Index);
    std::unordered_map<std::string, size_t> seen;
    std::vector<int> matches;
    for (const FieldInfo &field : Second) {
        const auto found = byName.find(field.Name);
        // seen counts how often this name has come up in Second so far. If First has two fields
        // named A and Second has three, Second's third A gets -1.
        const size_t k = seen[field.Name]++;
        // The result is indexed by Second's field position; CompareTable reads it both by loop
        // position and by field.Index.
        matches.push_back(found != byName.end() && k < found->second.size() ? found->second[k] : -1);
    }
    return matches;
}

class Comparison {
  public:
    explicit Comparison(DiffSink &Sink) : sink_(Sink) {}

    uint64_t Count() const { return count_; }

    // Opens the table with InFirst and InSecond opposite, then reports one TableRemoved or
    // TableAdded.
    void TableOnlyIn(bool First, std::string_view Table) {
        sink_.BeginTable(Table, First, !First);
        Difference found;
        found.What = First ? Difference::Kind::TableRemoved : Difference::Kind::TableAdded;
        found.Table = Table;
        Add(found);
    }

    // Reports in the order DiffSink promises: removed fields, then added or changed fields, then
    // each shared record index with its deleted state before its cells, then records only in the
    // old table, then those only in the new one.
    void CompareTable(const FirstDatabase::Table &First, const Session &Second, const TableInfo &SecondTable) {
        const std::string_view name = First.Shown;
        sink_.BeginTable(name, true, true);
        const TableCells &cells = First.Cells;
        TableRows rows(Second, SecondTable, FullStop, CellReader::Form::Exact);
        const std::vector<FieldInfo> &oldFields = cells.Fields(), &newFields = rows.Fields();
        const std::vector<int> matches = MatchFields(oldFields, newFields);
        std::vector<std::string> newNames;
        // Shown names are built once per table; each cell difference's Field is a view into them.
        for (const FieldInfo &field : newFields) newNames.push_back(NameText(field.Name));

        // An old field that no field of Second matched is reported as removed.
        std::vector<bool> kept(oldFields.size(), false);
        for (const int match : matches)
            if (match >= 0) kept[static_cast<size_t>(match)] = true;
        for (const FieldInfo &field : oldFields) {
            if (kept[static_cast<size_t>(field.Index)]) continue;
            const std::string shown = NameText(field.Name);
            Difference found = At(name, Difference::Kind::FieldRemoved, -1, shown);
            found.OldField = &field;
            Add(found);
        }
        for (const FieldInfo &field : newFields) {
            const int match = matches[static_cast<size_t>(field.Index)];
            const FieldInfo *old = match >= 0 ? &oldFields[static_cast<size_t>(match)] : nullptr;
            // A matched field is skipped only if its type, bit offset and width are all equal; any
            // one differing makes it FieldChanged.
            if (old && old->Type == field.Type && old->BitOffset == field.BitOffset && old->BitCount == field.BitCount)
                continue;
            Difference found = At(name, old ? Difference::Kind::FieldChanged : Difference::Kind::FieldAdded, -1,
                                  newNames[static_cast<size_t>(field.Index)]);
            found.OldField = old;
            found.NewField = &field;
            Add(found);
        }

        const int oldCount = cells.RecordCount(), newCount = rows.RecordCount();
        // Records are paired by index up to the shorter table. With 10 old and 12 new, records 0
        // to 9 are compared and 10 and 11 are reported as added.
        const int common = std::min(oldCount, newCount);
        for (int record = 0; record < common; ++record) {
            rows.Read(record);
            if (cells.IsDeleted(record) != rows.Deleted()) {
                Difference found = At(name, Difference::Kind::DeletedChanged, record, {});
                found.OldDeleted = cells.IsDeleted(record);
                found.NewDeleted = rows.Deleted();
                Add(found);
            }
            for (size_t f = 0; f < newFields.size(); ++f) {
                // A field that is new in Second has no old cells to compare; its FieldAdded
                // already covers it.
                if (matches[f] < 0) continue;
                // before lives until the next field, which outlasts the Add call that OldText is
                // viewed in.
                const std::string before = cells.CellText(matches[f], record);
                const std::string_view after = rows.Text(f);
                if (before == after) continue;
                Difference found = At(name, Difference::Kind::CellChanged, record, newNames[f]);
                found.OldText = before;
                found.NewText = after;
                Add(found);
            }
        }
        for (int record = common; record < oldCount; ++record)
            Add(At(name, Difference::Kind::RecordRemoved, record, {}));
        for (int record = common; record < newCount; ++record) {
            // The row is read before Add, so NewRow shows this record's texts and deleted state
            // during the call.
            rows.Read(record);
            Difference found = At(name, Difference::Kind::RecordAdded, record, {});
            found.NewRow = &rows;
            Add(found);
        }
    }

  private:
    static Difference At(std::string_view Table, Difference::Kind What, int Record, std::string_view Field) {
        Difference found;
        found.What = What;
        found.Table = Table;
        found.Record = Record;
        found.Field = Field;
        return found;
    }

    void Add(const Difference &Found) {
        // Every difference passes here, table differences included, so Count equals what the sink
        // received.
        ++count_;
        sink_.Add(Found);
    }

    DiffSink &sink_;
    uint64_t count_ = 0;
};

}  // namespace

FirstDatabase::FirstDatabase(const Session &Database, const DiffOptions &Options)
    : path_(Database.Path()), options_(Options) {
    // used sums the memory of the tables already read, so each later table may use only what the
    // earlier ones left.
    size_t used = 0;
    for (const TableInfo &table : ReadTables(Database)) {
        if (!Compared(table, Options)) continue;
        ReadOptions read;
        // Uses the same separator and exact form that CompareTable gives the second file's
        // TableRows, so the two files' texts compare as plain strings.
        read.Separator = FullStop;
        read.Exact = true;
        read.MemoryLimit = Options.MemoryLimit - used;
        try {
            tables_.push_back({NameText(table.Name), ReadTableCells(Database, table.Index, read)});
        } catch (const ActionError &Error) {
            // A read failure, such as passing the limit, is raised again inside the compare
            // message.
            throw ActionError(messages::CannotCompare(Error.what()));
        }
        used += tables_.back().Cells.MemoryUsed();
    }
}

uint64_t DiffDatabases(const FirstDatabase &First, const Session &Second, DiffSink &Sink) {
    const DiffOptions &options = First.Options();
    const std::vector<FirstDatabase::Table> &first = First.Tables();
    std::vector<TableInfo> secondTables;
    for (const TableInfo &table : ReadTables(Second))
        if (Compared(table, options)) secondTables.push_back(table);
    // Only a requested table missing from both files is an error; without a requested table, two
    // files with no tables give zero differences.
    if (options.Table && first.empty() && secondTables.empty())
        throw ActionError(messages::NeitherHasTable(*options.Table));

    Comparison comparison(Sink);
    std::vector<bool> matched(secondTables.size(), false);
    for (const FirstDatabase::Table &table : first) {
        // Each first-file table is paired with the first compared second-file table of the same
        // raw name; with none, it is reported as removed.
        size_t s = 0;
        while (s < secondTables.size() && secondTables[s].Name != table.Cells.Table().Name) ++s;
        if (s == secondTables.size()) {
            comparison.TableOnlyIn(true, table.Shown);
            continue;
        }
        matched[s] = true;
        comparison.CompareTable(table, Second, secondTables[s]);
    }
    // Second-file tables left unpaired come after all of the first file's tables, as TableAdded.
    for (size_t s = 0; s < secondTables.size(); ++s)
        if (!matched[s]) comparison.TableOnlyIn(false, NameText(secondTables[s].Name));
    return comparison.Count();
}

void DiffCounter::BeginTable(std::string_view Table, bool InFirst, bool InSecond) {
    TableDiffCounts counts;
    counts.Table = Table;
    counts.InFirst = InFirst;
    counts.InSecond = InSecond;
    tables_.push_back(std::move(counts));
    // Resets the record tracker so that a record index from the previous table is not counted as
    // the same record again.
    lastRecord_ = -1;
}

void DiffCounter::Add(const Difference &Found) {
    TableDiffCounts &counts = tables_.back();
    switch (Found.What) {
    case Difference::Kind::TableRemoved:
    // Table differences add no count; the entry opened by BeginTable records them through InFirst
    // and InSecond.
    case Difference::Kind::TableAdded: return;
    case Difference::Kind::FieldRemoved: ++counts.FieldsRemoved; return;
    case Difference::Kind::FieldAdded: ++counts.FieldsAdded; return;
    case Difference::Kind::FieldChanged: ++counts.FieldsChanged; return;
    case Difference::Kind::RecordRemoved: ++counts.RecordsRemoved; return;
    case Difference::Kind::RecordAdded: ++counts.RecordsAdded; return;
    // Deleted-state and cell differences go on to the record count below; the other kinds return.
    case Difference::Kind::DeletedChanged: ++counts.DeletedChanged; break;
    case Difference::Kind::CellChanged: ++counts.CellsChanged; break;
    }
    // A record's differences arrive one after another, so each record counts once: a deleted
    // change and two cell changes in record 5 give RecordsChanged 1.
    if (Found.Record != lastRecord_) ++counts.RecordsChanged;
    lastRecord_ = Found.Record;
}

}  // namespace zebtable
