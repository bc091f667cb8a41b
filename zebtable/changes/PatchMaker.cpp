// A patch from the comparison of two files: the comparison's differences of
// values and records become the patch's changes; differences of tables and
// fields cannot be carried by a patch and stop it.
#include <unordered_map>

#include "cells/TableRows.h"
#include "changes/Diff.h"
#include "changes/Patch.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"

namespace zebtable {
namespace {

// The key texts of every record of each table that has the key field, by
// the table's shown name.
using KeyTexts = std::unordered_map<std::string, std::vector<std::string>>;

// The texts are kept in record order, so index n holds record n's key text, which OldRecordName
// relies on. Tables that lack a field of that shown name get no entry, and their changes name
// records by number. A text found twice raises ActionError naming both records, because such a key
// could not single out one record when the patch is applied.
KeyTexts ReadKeyTexts(const FirstDatabase &First, const std::string &Key) {
    KeyTexts keys;
    for (const FirstDatabase::Table &table : First.Tables()) {
        const TableCells &cells = table.Cells;
        const FieldInfo *field = FindFieldByText(cells.Fields(), Key);
        if (!field) continue;
        std::vector<std::string> &texts = keys[table.Shown];
        // Maps each text to the first record that held it. If records 2 and 7 both hold "X", the
        // emplace for record 7 fails, and at->second gives 2 for the message.
        std::unordered_map<std::string, int> seen;
        for (int record = 0; record < cells.RecordCount(); ++record) {
            texts.push_back(cells.CellText(field->Index, record));
            const auto [at, fresh] = seen.emplace(texts.back(), record);
            if (!fresh)
                throw ActionError(
                    messages::KeyNamesTwo(at->second, record, table.Shown, First.Path(), Key, texts.back()));
        }
    }
    return keys;
}

// DiffDatabases drives this sink. BeginTable opens a new PatchTable at the back of the patch, and
// each Add that follows appends to that table through Table(). Because keyTexts_ is reset at every
// table, one table's key naming never carries into the next.
class PatchBuilder : public DiffSink {
  public:
    PatchBuilder(Patch &Out, const MakePatchOptions &Options, const KeyTexts &Keys)
        : patch_(Out), options_(Options), keys_(Keys) {}

    void BeginTable(std::string_view Table, bool InFirst, bool InSecond) override {
        // A table found in only one of the two files cannot be carried by a patch, so the whole
        // make stops here.
        if (!InFirst || !InSecond) throw ActionError(messages::TableOnlyIn(Table, InFirst));
        keyTexts_ = nullptr;
        PatchTable table;
        table.Name = Table;
        // Records are named by key only when the key option is given and ReadKeyTexts found the
        // key field in this table. Otherwise keyTexts_ stays null and records are named by number.
        if (options_.Key) {
            const auto found = keys_.find(table.Name);
            if (found != keys_.end()) {
                table.Key = *options_.Key;
                keyTexts_ = &found->second;
            }
        }
        patch_.Tables.push_back(std::move(table));
    }

    void Add(const Difference &Found) override {
        PatchChange change;
        switch (Found.What) {
        case Difference::Kind::TableRemoved:
        case Difference::Kind::TableAdded: return;  // refused at BeginTable
        case Difference::Kind::FieldRemoved:
        case Difference::Kind::FieldAdded:
        case Difference::Kind::FieldChanged: throw ActionError(messages::FieldsDiffer(Found.Table, Found.Field));
        case Difference::Kind::CellChanged:
            change.What = PatchChange::Kind::Cell;
            change.Field = Found.Field;
            change.Old = Found.OldText;
            change.New = Found.NewText;
            break;
        case Difference::Kind::DeletedChanged:
            change.What = Found.NewDeleted ? PatchChange::Kind::Delete : PatchChange::Kind::Undelete;
            break;
        case Difference::Kind::RecordRemoved: change.What = PatchChange::Kind::Remove; break;
        case Difference::Kind::RecordAdded: AddRecord(Found); return;
        }
        // Every kind that reaches here names an existing record by its number in the first file,
        // turned into the name the patch will look for.
        change.Record = OldRecordName(Found.Record);
        Table().Changes.push_back(std::move(change));
    }

  private:
    PatchTable &Table() { return patch_.Tables.back(); }

    // Without key texts the name is the decimal number, so record 12 becomes "12". With them, the
    // number indexes the texts read before the comparison. A number past their end means the first
    // file gained records since then, which raises ActionError.
    std::string OldRecordName(int Record) const {
        if (!keyTexts_) return std::to_string(Record);
        if (Record < 0 || static_cast<size_t>(Record) >= keyTexts_->size())
            throw ActionError(std::string(messages::FirstChangedWhileCompared));
        return (*keyTexts_)[static_cast<size_t>(Record)];
    }

    void AddRecord(const Difference &Found) {
        const TableRows &row = *Found.NewRow;
        PatchChange change;
        change.What = PatchChange::Kind::Add;
        change.Deleted = row.Deleted();
        change.Record = std::to_string(Found.Record);
        for (size_t f = 0; f < row.Fields().size(); ++f) {
            const std::string name = NameText(row.Fields()[f].Name);
            if (row.Fields()[f].NameOwner != row.Fields()[f].Index) continue;  // the calls reach the first of a name
            if (Table().Key && name == *Table().Key) change.Record = row.Text(f);
            change.Values.push_back({name, std::string(row.Text(f)), 0});
        }
        Table().Changes.push_back(std::move(change));
    }

    Patch &patch_;
    const MakePatchOptions &options_;
    const KeyTexts &keys_;
    // Points into keys_, which MakePatch keeps alive for the builder's whole life.
    const std::vector<std::string> *keyTexts_ = nullptr;
};

}  // namespace

Patch MakePatch(const FirstDatabase &First, const Session &Second, const MakePatchOptions &Options) {
    // With no key option the map stays empty, so BeginTable never finds a table in it and every
    // record is named by number.
    const KeyTexts keys = Options.Key ? ReadKeyTexts(First, *Options.Key) : KeyTexts{};
    Patch patch;
    PatchBuilder builder(patch, Options, keys);
    // BeginTable runs for tables that have no differences too, which leaves empty entries that the
    // erase below drops.
    DiffDatabases(First, Second, builder);
    // Tables without changes say nothing.
    std::erase_if(patch.Tables, [](const PatchTable &Table) { return Table.Changes.empty(); });
    return patch;
}

}  // namespace zebtable
