/*
 * Compares the open database file with another file, and copies values from other files into it.
 * CompareFiles runs DiffDatabases into a ComparisonSink, which turns the stream of differences
 * into one entry per table with counters and cell lists. It then reads the open file once more to
 * give each cell difference its field position. The copy and patch actions all build a Patch and
 * hand it to ApplyPatchToFile. RecordCopy reads the same record from both files, each in a
 * read-only session of its own, and keeps only the texts that differ.
 */
#include "FileCompare.h"

#include <fstream>
#include <map>
#include <tuple>

#include "ActionError.h"
#include "Diff.h"
#include "Messages.h"
#include "NameText.h"
#include "Patch.h"
#include "Session.h"
#include "TableRows.h"

namespace zebtable {
namespace {

// Collects the differences table by table.
class ComparisonSink : public DiffSink {
  public:
    // Each table the diff visits gets an entry, and Add appends to the last one, so BeginTable has
    // to come before every difference of its table.
    void BeginTable(std::string_view Table, bool InFirst, bool InSecond) override {
        TableComparison &table = tables_.emplace_back();
        table.Table = std::string(Table);
        table.InOpen = InFirst;
        table.InOther = InSecond;
    }

    void Add(const Difference &Found) override {
        TableComparison &table = tables_.back();
        switch (Found.What) {
        // A table present in only one file is already recorded through InOpen and InOther.
        case Difference::Kind::TableRemoved:
        case Difference::Kind::TableAdded: return;
        case Difference::Kind::FieldRemoved:
        case Difference::Kind::FieldAdded:
        case Difference::Kind::FieldChanged: table.FieldsDiffer = true; return;
        case Difference::Kind::RecordRemoved: ++table.RecordsOnlyInOpen; return;
        case Difference::Kind::RecordAdded: ++table.RecordsOnlyInOther; return;
        // Collects the records whose deleted state differs between the two files.
        case Difference::Kind::DeletedChanged: table.DeletedDiffer.push_back(Found.Record); return;
        case Difference::Kind::CellChanged:
            // The field's position is found once the open file's fields are read.
            cellFields_.push_back(std::string(Found.Field));
            // The position -1 stands for a field not yet resolved; CompareFiles replaces it.
            table.Cells.push_back({Found.Record, -1, std::string(Found.Field), std::string(Found.OldText), std::string(Found.NewText)});
            return;
        }
    }

    std::vector<TableComparison> tables_;
    std::vector<std::string> cellFields_;  // the field name of every cell difference, in order
};

// The texts and deleted state of one record, read in an action of its own.
struct RecordTexts {
    std::vector<std::string> FieldNames;  // as shown
    // Compared between the two files along with the names, so that texts are copied only between
    // fields laid out alike.
    std::vector<std::tuple<uint16_t, uint32_t, uint32_t>> Layout;  // each field's type, bit offset and width
    std::vector<std::string> Texts;
    bool Deleted = false;
};

// Opens Path read-only for this one record; the table is found by its shown text, and Record must
// be below the table's row count.
RecordTexts ReadRecord(const std::string &Path, const std::string &Table, int Record) {
    const Session database(Path, Session::Access::Read);
    const std::vector<TableInfo> tables = ReadTables(database);
    const auto table = FindTableByText(tables, Table);
    if (!table) throw ActionError("The file " + Path + " has no table " + Table + ".");
    TableRows rows(database, *table, ".");
    if (Record < 0 || Record >= rows.RecordCount())
        throw ActionError("Table " + Table + " of " + Path + " has no record " + std::to_string(Record) + ".");
    rows.Read(Record);
    RecordTexts texts;
    texts.Deleted = rows.Deleted();
    for (size_t f = 0; f < rows.Fields().size(); ++f) {
        const FieldInfo &field = rows.Fields()[f];
        texts.FieldNames.push_back(NameText(field.Name));
        texts.Layout.emplace_back(field.Type, field.BitOffset, field.BitCount);
        texts.Texts.emplace_back(rows.Text(f));
    }
    return texts;
}

// The patch that gives the open file's record the other file's texts: every
// field, or only Field.
Patch RecordCopy(const std::string &OpenPath, const std::string &OtherPath, const std::string &Table, int Record,
                 std::optional<int> Field) {
    const RecordTexts open = ReadRecord(OpenPath, Table, Record);
    const RecordTexts other = ReadRecord(OtherPath, Table, Record);
    // Texts are matched by position and named by field, so any difference in names, types, offsets
    // or widths refuses the copy.
    if (open.FieldNames != other.FieldNames || open.Layout != other.Layout)
        throw ActionError("Table " + Table + " has other fields in " + OtherPath + "; only values are copied.");
    if (Field && (*Field < 0 || static_cast<size_t>(*Field) >= open.Texts.size()))
        throw ActionError(messages::NoSuchField(Table, std::to_string(*Field)));

    PatchTable changes;
    changes.Name = Table;
    const std::string record = std::to_string(Record);
    // The deleted state is copied only with the whole record, and it is placed before the cell
    // changes; copying one field leaves it alone.
    if (!Field && open.Deleted != other.Deleted) {
        PatchChange state;
        state.What = other.Deleted ? PatchChange::Kind::Delete : PatchChange::Kind::Undelete;
        state.Record = record;
        changes.Changes.push_back(state);
    }
    for (size_t f = 0; f < open.Texts.size(); ++f) {
        // With Field set, only that position is considered; for example, Field 2 skips every f but
        // 2. Equal texts make no change.
        if ((Field && static_cast<size_t>(*Field) != f) || open.Texts[f] == other.Texts[f]) continue;
        PatchChange cell;
        cell.Record = record;
        cell.Field = open.FieldNames[f];
        cell.Old = open.Texts[f];
        cell.New = other.Texts[f];
        changes.Changes.push_back(cell);
    }
    Patch patch;
    // A record that already matches gives a patch with no tables at all.
    if (!changes.Changes.empty()) patch.Tables.push_back(std::move(changes));
    return patch;
}

// Opened in binary mode; a patch that cannot be opened raises FileActionError before any file is
// touched.
Patch ReadPatchFile(const std::string &PatchPath) {
    std::ifstream file(PatchPath, std::ios::binary);
    if (!file) throw FileActionError("The patch " + PatchPath + " cannot be opened.");
    return ReadPatch(file, PatchPath);
}

}  // namespace

std::vector<TableComparison> CompareFiles(const std::string &OpenPath, const std::string &OtherPath) {
    ComparisonSink sink;
    DiffDatabases(OpenPath, OtherPath, DiffOptions{}, sink);

    // Cells name their field as shown; the grid knows fields by position,
    // and names reach the first field of their name.
    const Session database(OpenPath, Session::Access::Read);
    const std::vector<TableInfo> tables = ReadTables(database);
    // Counts through cellFields_ in the order Add filled it. Tables without cells are skipped
    // without advancing it, which keeps it in step, since they added no names.
    size_t named = 0;
    for (TableComparison &table : sink.tables_) {
        if (table.Cells.empty()) continue;
        std::map<std::string, int> positions;
        if (const auto info = FindTableByText(tables, table.Table))
            for (const FieldInfo &field : ReadFields(database, *info)) positions.try_emplace(NameText(field.Name), field.Index);
        for (CellDifference &cell : table.Cells) {
            const auto found = positions.find(sink.cellFields_.at(named++));
            // A name the open file no longer has, or a table it no longer has (which leaves the
            // map empty), means the file changed between the diff and this read.
            if (found == positions.end())
                throw ActionError("The file " + OpenPath + " changed while it was compared; compare again.");
            cell.Field = found->second;
            cell.FieldName = found->first;
        }
    }
    return std::move(sink.tables_);
}

PatchOutcome CopyValueFromFile(const std::string &OpenPath, const std::string &OtherPath, const std::string &Table,
                               int Record, int Field) {
    // The last argument is all that separates PreviewPatchFile from ApplyPatchFile; the copies
    // pass false, as ApplyPatchFile does.
    return ApplyPatchToFile(OpenPath, RecordCopy(OpenPath, OtherPath, Table, Record, Field), false);
}

PatchOutcome CopyRecordFromFile(const std::string &OpenPath, const std::string &OtherPath, const std::string &Table,
                                int Record) {
    // No field is given, so the record's deleted state is copied along with every differing text.
    return ApplyPatchToFile(OpenPath, RecordCopy(OpenPath, OtherPath, Table, Record, std::nullopt), false);
}

PatchOutcome PreviewPatchFile(const std::string &Path, const std::string &PatchPath) {
    return ApplyPatchToFile(Path, ReadPatchFile(PatchPath), true);
}

PatchOutcome ApplyPatchFile(const std::string &Path, const std::string &PatchPath) {
    return ApplyPatchToFile(Path, ReadPatchFile(PatchPath), false);
}

}  // namespace zebtable
