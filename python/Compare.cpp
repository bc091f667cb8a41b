/*
 * Exposes diff and merge of database files to Python. Diff reads the first file into a
 * FirstDatabase, opens the second, and lets DiffDatabases report each difference to a ListSink,
 * which turns it into a dict. Merge checks prefer, reads base, makes the patch from base to
 * theirs, then opens ours and hands all of it to MergeFiles; the outcome's conflicts and refused
 * changes come back as lists of dicts. Each file is opened only after the one before it is closed,
 * because any two paths may name the same file.
 */
#include "Compare.h"

#include <pybind11/stl.h>

#include <optional>

#include "Errors.h"
#include "changes/Diff.h"
#include "changes/Merge.h"
#include "changes/Patch.h"
#include "core/FileAccess.h"
#include "core/Session.h"
#include "core/Tables.h"

namespace py = pybind11;
using zebtable::Difference;

namespace zebpy {
namespace {

// The names match the kinds listed in the diff docstring; "?" comes back only for a value outside
// the enum's cases.
const char *KindName(Difference::Kind Kind) {
    switch (Kind) {
    case Difference::Kind::TableRemoved: return "table_removed";
    case Difference::Kind::TableAdded: return "table_added";
    case Difference::Kind::FieldRemoved: return "field_removed";
    case Difference::Kind::FieldAdded: return "field_added";
    case Difference::Kind::FieldChanged: return "field_changed";
    case Difference::Kind::RecordRemoved: return "record_removed";
    case Difference::Kind::RecordAdded: return "record_added";
    case Difference::Kind::DeletedChanged: return "deleted_changed";
    case Difference::Kind::CellChanged: return "cell_changed";
    }
    return "?";
}

// A null side, such as the old side of FieldAdded, becomes None, so field kinds always carry both
// old and new keys.
py::object FieldDict(const zebtable::FieldInfo *Field) {
    if (!Field) return py::none();
    py::dict field;
    field["type"] = Field->Type;
    field["bit_offset"] = Field->BitOffset;
    field["bit_count"] = Field->BitCount;
    return field;
}

// Each difference as a dict: kind, table, and what the kind has (record,
// field, old and new texts, deleted states or field layouts).
class ListSink : public zebtable::DiffSink {
  public:
    // A record below zero or an empty field name means the difference concerns no single record or
    // field, and the key is left out. Only cell, deleted and field kinds get old and new; table
    // and record additions and removals carry neither.
    void Add(const Difference &Found) override {
        py::dict item;
        item["kind"] = KindName(Found.What);
        item["table"] = py::str(std::string(Found.Table));
        if (Found.Record >= 0) item["record"] = Found.Record;
        if (!Found.Field.empty()) item["field"] = py::str(std::string(Found.Field));
        switch (Found.What) {
        case Difference::Kind::CellChanged:
            item["old"] = py::str(std::string(Found.OldText));
            item["new"] = py::str(std::string(Found.NewText));
            break;
        case Difference::Kind::DeletedChanged:
            item["old"] = Found.OldDeleted;
            item["new"] = Found.NewDeleted;
            break;
        case Difference::Kind::FieldRemoved:
        case Difference::Kind::FieldAdded:
        case Difference::Kind::FieldChanged:
            item["old"] = FieldDict(Found.OldField);
            item["new"] = FieldDict(Found.NewField);
            break;
        default: break;
        }
        // Items keep the order in which DiffDatabases reports them.
        List.append(std::move(item));
    }
    py::list List;
};

// The first file read whole and closed before the second is opened: the
// two may be one file.
zebtable::FirstDatabase ReadFirst(const std::string &Path, const zebtable::DiffOptions &Options) {
    const zebtable::Session database(Path, zebtable::Session::Access::Read);
    return zebtable::FirstDatabase(database, Options);
}

py::list Diff(const std::string &First, const std::string &Second, std::optional<std::string> Table) {
    zebtable::DiffOptions options;
    // Table, when given, narrows the comparison; the same options are used to read the first file.
    options.Table = std::move(Table);
    const zebtable::FirstDatabase first = ReadFirst(First, options);
    const zebtable::Session second(Second, zebtable::Session::Access::Read);
    ListSink sink;
    zebtable::DiffDatabases(first, second, sink);
    return sink.List;
}

// A missing prefer means no side is preferred; any string other than the two accepted ones raises
// ValueError.
zebtable::MergePreference Preference(const std::optional<std::string> &Prefer) {
    if (!Prefer) return zebtable::MergePreference::None;
    if (*Prefer == "ours") return zebtable::MergePreference::Ours;
    if (*Prefer == "theirs") return zebtable::MergePreference::Theirs;
    throw py::value_error("prefer is \"ours\", \"theirs\" or None, not \"" + *Prefer + "\"");
}

py::dict Merge(const std::string &Base, const std::string &Ours, const std::string &Theirs, const std::string &Output,
               const std::optional<std::string> &Prefer) {
    // Checked before any file is opened, so a bad prefer fails without reading anything.
    const zebtable::MergePreference preference = Preference(Prefer);
    // Each file opened once, one after the other: any two may be one file.
    const zebtable::FirstDatabase base = ReadFirst(Base, {});
    // The lambda scopes the session, so theirs is closed as soon as its patch exists and before
    // ours is opened.
    const zebtable::Patch theirs = [&] {
        const zebtable::Session database(Theirs, zebtable::Session::Access::Read);
        return zebtable::MakePatch(base, database, {});
    }();
    zebtable::MergeOutcome outcome;
    {
        // Ours is opened for writing only when MergeWritesOurs holds for these paths, and
        // read-only otherwise; the block closes it before the result is built.
        zebtable::Session ours(Ours, zebtable::MergeWritesOurs(Ours, Output) ? zebtable::Session::Access::Write
                                                                             : zebtable::Session::Access::Read);
        outcome = zebtable::MergeFiles(base, ours, theirs, Output, preference);
    }
    py::list conflicts, refused;
    std::string message;
    // The message gains one line per conflict, for example "\nwhere: base 1, ours 2, theirs 3",
    // and then one line per refusal.
    for (const zebtable::MergeConflict &conflict : outcome.Conflicts) {
        py::dict item;
        item["where"] = conflict.Where;
        item["base"] = conflict.Base;
        item["ours"] = conflict.Ours;
        item["theirs"] = conflict.Theirs;
        conflicts.append(std::move(item));
        message += "\n" + conflict.Where + ": base " + conflict.Base + ", ours " + conflict.Ours + ", theirs " +
                   conflict.Theirs;
    }
    for (const zebtable::PatchConflict &refusal : outcome.Refused) {
        py::dict item;
        item["change"] = refusal.Change;
        item["reason"] = refusal.Reason;
        refused.append(std::move(item));
        message += "\n" + refusal.Change + ": " + refusal.Reason;
    }
    py::dict result;
    result["conflicts"] = conflicts;
    result["refused"] = refused;
    result["from_theirs"] = outcome.FromTheirs;
    result["written"] = outcome.Written;
    // Raises only when nothing was written and at least one conflict or refusal exists, passing
    // the result dict along. A written merge returns its conflicts and refusals in the dict
    // instead.
    if (!outcome.Written && !message.empty())
        RaiseMergeConflict("Nothing was written to " + Output + ":" + message, result);
    return result;
}

}  // namespace

// Registers diff and merge on the module, with their keyword names and defaults.
void BindCompare(py::module_ &Module) {
    Module.def("diff", &Diff, py::arg("first"), py::arg("second"), py::arg("table") = py::none(),
               "The differences from the database at first to the one at second, as dicts with a kind "
               "(table_removed, table_added, field_removed, field_added, field_changed, record_removed, "
               "record_added, deleted_changed, cell_changed), the table and, as the kind has them, "
               "record, field, old and new.");
    Module.def("merge", &Merge, py::arg("base"), py::arg("ours"), py::arg("theirs"), py::arg("output"),
               py::arg("prefer") = py::none(),
               "Merges the changes from base to ours and from base to theirs into output. Raises "
               "zeb.MergeConflict (nothing written) for cells changed differently on both sides, unless "
               "prefer is \"ours\" or \"theirs\", and for changes ours' file refuses. A dict: conflicts, "
               "refused, from_theirs, written.");
}

}  // namespace zebpy
