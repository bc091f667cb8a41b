/*
 * Plans a three-way merge. Ours' changes from the base are rebuilt with MakePatch and indexed by
 * table, record and cell. Each of theirs' changes is then kept, dropped as already made, or
 * reported as a conflict that the preference may settle. Combiner walks theirs' tables in order
 * and fills the MergeOutcome it was given with the kept changes, the count taken and every
 * conflict. PlanMerge previews the kept changes against ours' session, and WriteMerge applies them
 * only when nothing is left unresolved or refused. CopyDatabaseFile replaces one file with
 * another's bytes.
 */
#include "changes/Merge.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "FileReplacement.h"
#include "changes/Diff.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"

namespace zebtable {
namespace {

// What ours changed in one table, by record (its number in the base).
struct OursTable {
    // Keyed by CellKey, and emplace keeps the first change when ours lists the same cell twice.
    // The pointers point into the Patch given to IndexOurs, which must outlive this index.
    std::unordered_map<std::string, const PatchChange *> Cells;    // record "\t" field
    // Keyed by record alone, so only the first state change seen for a record is kept. Add changes
    // are left out, so ours' added records never meet theirs'.
    std::unordered_map<std::string, const PatchChange *> Records;  // delete, undelete, remove
    // Lets a remove from theirs find records whose cells ours changed without changing their
    // state.
    std::unordered_set<std::string> Touched;                       // records with a changed cell
};

// The tab keeps record "1" with field "2x" apart from record "12" with field "x".
std::string CellKey(const PatchChange &Change) { return Change.Record + '\t' + Change.Field; }

std::unordered_map<std::string, OursTable> IndexOurs(const Patch &Ours) {
    std::unordered_map<std::string, OursTable> tables;
    for (const PatchTable &table : Ours.Tables) {
        // operator[] makes an entry even for a table with no changes, so a lookup still finds an
        // empty index for it.
        OursTable &index = tables[table.Name];
        for (const PatchChange &change : table.Changes) {
            if (change.What == PatchChange::Kind::Cell) {
                index.Cells.emplace(CellKey(change), &change);
                index.Touched.insert(change.Record);
            } else if (change.What != PatchChange::Kind::Add) {
                index.Records.emplace(change.Record, &change);
            }
        }
    }
    return tables;
}

std::string StateText(PatchChange::Kind Kind) {
    switch (Kind) {
    case PatchChange::Kind::Delete: return "deleted";
    case PatchChange::Kind::Undelete: return "live";
    case PatchChange::Kind::Remove: return "removed";
    default: return "changed";
    }
}

// The record counts of ours' tables, by shown name.
std::unordered_map<std::string, int> RecordCounts(const Session &Ours) {
    std::unordered_map<std::string, int> counts;
    for (const TableInfo &table : ReadTables(Ours))
        if (table.NameOwner == table.Index) counts[NameText(table.Name)] = table.RecordCount;
    return counts;
}

class Combiner {
  public:
    Combiner(const Patch &Ours, MergePreference Prefer, MergeOutcome &Outcome)
        : ours_(IndexOurs(Ours)), prefer_(Prefer), outcome_(Outcome) {}

    PatchTable Table(const PatchTable &Theirs, int OursRecordCount) {
        // Used for a table ours did not change, so every lookup in it finds nothing.
        static const OursTable nothing;
        const auto found = ours_.find(Theirs.Name);
        const OursTable &ours = found == ours_.end() ? nothing : found->second;
        PatchTable merged{Theirs.Name, Theirs.Key, {}, 0};
        // These count only the removes and adds taken so far, in theirs' order, so the next add is
        // numbered as the patch check numbers it.
        int removed = 0, added = 0;
        for (const PatchChange &change : Theirs.Changes) {
            const std::string where = "table " + Theirs.Name + ", record " + change.Record;
            const auto state = ours.Records.find(change.Record);
            const PatchChange *oursState = state == ours.Records.end() ? nullptr : state->second;
            switch (change.What) {
            case PatchChange::Kind::Cell: {
                // Ours removed the record, so theirs' cell change is reported and dropped whatever
                // the preference.
                if (oursState && oursState->What == PatchChange::Kind::Remove) {
                    Conflict({where + ", field " + change.Field, change.Old, "removed", change.New});
                    continue;  // the record stays removed
                }
                const auto cell = ours.Cells.find(CellKey(change));
                if (cell == ours.Cells.end()) break;
                // Both sides made the same change and ours' file already holds it, so it is not
                // taken again.
                if (cell->second->New == change.New) continue;
                Conflict({where + ", field " + change.Field, change.Old, cell->second->New, change.New});
                // With base 10, ours 20 and theirs 30, the conflict reads 10/20/30. With Ours or
                // None the cell keeps 20; with Theirs it becomes 30 below.
                if (prefer_ != MergePreference::Theirs) continue;
                PatchChange taken = change;
                // Old must be ours' value, not the base's, since the preview and apply check Old
                // against ours' file.
                taken.Old = cell->second->New;
                Take(merged, std::move(taken));
                continue;
            }
            case PatchChange::Kind::Delete:
            case PatchChange::Kind::Undelete:
                // Ours left the record's state alone, so theirs' state change is taken as it is.
                if (!oursState) break;
                if (oursState->What == change.What) continue;
                // Differing states are reported and never taken, not even with the Theirs
                // preference.
                Conflict({where, "", StateText(oursState->What), StateText(change.What)});
                continue;  // the record stays removed
            case PatchChange::Kind::Remove:
                if (oursState && oursState->What == PatchChange::Kind::Remove) continue;
                // Ours changed the record's state or one of its cells, so the remove conflicts,
                // and only the Theirs preference keeps it.
                if (oursState || ours.Touched.count(change.Record)) {
                    Conflict({where, "in use", "changed", "removed"});
                    if (prefer_ != MergePreference::Theirs) continue;
                }
                ++removed;
                break;
            case PatchChange::Kind::Add: {
                // After ours' records, whatever ours added.
                PatchChange taken = change;
                // A numbered add must name the record it becomes in ours: ours' count, less the
                // removes, plus the adds taken so far. With 12 records in ours and one remove and
                // no add before it, the add becomes 11. A keyed add keeps its key.
                if (!Theirs.Key) taken.Record = std::to_string(OursRecordCount - removed + added);
                ++added;
                Take(merged, std::move(taken));
                continue;
            }
            }
            Take(merged, PatchChange(change));
        }
        return merged;
    }

  private:
    void Take(PatchTable &Merged, PatchChange Change) {
        // The line referred to theirs' patch text and means nothing in the merged patch.
        Change.Line = 0;
        Merged.Changes.push_back(std::move(Change));
        ++outcome_.FromTheirs;
    }
    void Conflict(MergeConflict Found) { outcome_.Conflicts.push_back(std::move(Found)); }

    std::unordered_map<std::string, OursTable> ours_;
    MergePreference prefer_;
    MergeOutcome &outcome_;
};

}  // namespace

MergeOutcome PlanMerge(const FirstDatabase &Base, const Session &Ours, const Patch &Theirs, MergePreference Prefer) {
    // Made with default options, so ours' records are named by number.
    const Patch ours = MakePatch(Base, Ours, {});
    const std::unordered_map<std::string, int> counts = RecordCounts(Ours);
    MergeOutcome outcome;
    Combiner combiner(ours, Prefer, outcome);
    for (const PatchTable &table : Theirs.Tables) {
        const auto count = counts.find(table.Name);
        outcome.Changes.Tables.push_back(combiner.Table(table, count == counts.end() ? 0 : count->second));
    }
    // Conflicts block the write only when no preference settles them.
    outcome.Unresolved = !outcome.Conflicts.empty() && Prefer == MergePreference::None;
    // Checked against ours before any file is touched.
    if (!outcome.Unresolved) outcome.Refused = PreviewPatch(Ours, outcome.Changes).Conflicts;
    return outcome;
}

void WriteMerge(Session &Target, MergeOutcome &Merge) {
    if (!Merge.Writable()) throw std::logic_error("A merge with conflicts left or changes refused is not written.");
    Merge.Refused = ApplyPatch(Target, Merge.Changes).Conflicts;
    // ApplyPatch saves nothing for a patch with no changes, yet Refused is then empty and the
    // merge counts as written.
    Merge.Written = Merge.Refused.empty();
}

void CopyDatabaseFile(const std::string &From, const std::string &To) {
    std::error_code error;
    const auto size = std::filesystem::file_size(From, error);
    std::ifstream in(From, std::ios::binary);
    // A failed size query allocates nothing and is then reported as unreadable.
    std::vector<char> bytes(error ? 0 : static_cast<size_t>(size));
    // The whole file is read at once; a short read fails the stream and is reported the same way.
    if (error || !in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw FileActionError(messages::DatabaseFileUnreadable(From));
    try {
        zebfile::ReplaceFile(To, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    } catch (const zebfile::FileError &Error) {
        // The library's file error becomes the merge's own message naming To.
        throw FileActionError(messages::MergeNotWritten(To, Error.what()));
    }
}

}  // namespace zebtable
