/*
 * Binds an open database file to Python. OpenDatabase owns a HeldSession until it is closed. Table
 * and Record are light handles that hold a shared pointer to it plus a table name and, for Record,
 * a record number. Every access goes through Held(), so a handle used after close raises
 * ActionError. Names are the texts the grid shows, and a field or table whose NameOwner is another
 * index is left out, so each name appears once. Writes land in the held session: a with block
 * saves on a clean exit, and close drops what was not saved.
 */
#include "Database.h"

#include <pybind11/stl.h>

#include <map>

#include "Columns.h"
#include "Values.h"
#include "core/DatabaseCheck.h"
#include "core/Messages.h"
#include "core/NameText.h"

namespace py = pybind11;
using zebtable::HeldSession;

namespace zebpy {

// The session is opened here, with write access unless ReadOnly.
OpenDatabase::OpenDatabase(const std::string &Path, bool ReadOnly)
    : path_(Path),
      held_(std::make_unique<HeldSession>(
          Path, ReadOnly ? zebtable::Session::Access::Read : zebtable::Session::Access::Write)) {}

// held_ is null once the database is closed, so every path through here raises instead of reaching
// a freed session.
HeldSession &OpenDatabase::Held() {
    if (!held_) throw zebtable::ActionError("The database " + path_ + " is closed.");
    return *held_;
}

namespace {

using Shared = std::shared_ptr<OpenDatabase>;

// Only the name is kept, so every call looks the table up again and sees records added or removed
// since the handle was made.
struct Table {
    Shared Database;
    std::string Name;  // as the grid shows it

    int Length() const { return Database->Held().Table(Name).RecordCount; }
    // A Python index (negative from the end) as a record number.
    int Record(int Index) const {
        const int length = Length();
        // With 5 records, -1 gives 4 and -5 gives 0; -6 gives -1, and 5 is past the end, so both
        // raise IndexError.
        const int record = Index < 0 ? Index + length : Index;
        if (record < 0 || record >= length)
            throw py::index_error("table " + Name + " has no record " + std::to_string(Index) + " (it has " +
                                  std::to_string(length) + ")");
        return record;
    }
    // A request over this table; names that are no field raise KeyError.
    zebtable::UpdateRequest Request(const std::map<std::string, std::string> &Set, const std::string &Where,
                                    bool IncludeDeleted) const {
        zebtable::UpdateRequest request;
        request.Table = Name;
        for (const auto &[field, expression] : Set) {
            // The lookup's result is unused: it runs only for its check. Set is a std::map, so
            // assignments enter the request in name order.
            Database->Held().Field(Name, field);
            request.Set.push_back({field, expression});
        }
        request.Where = Where;
        request.IncludeDeleted = IncludeDeleted;
        return request;
    }
    // Keeps only fields that own their name, so for a repeated name only the earlier field is
    // listed.
    std::vector<std::string> Fields() const {
        std::vector<std::string> names;
        for (const zebtable::FieldInfo &field : Database->Held().Fields(Name))
            if (field.NameOwner == field.Index) names.push_back(zebtable::NameText(field.Name));
        return names;
    }
};

// The record number is fixed when the handle is made, so removing an earlier record makes the
// handle refer to the next one.
struct Record {
    Shared Database;
    std::string Table;
    int Index;

    py::object Get(const std::string &Field) const { return ToPython(Database->Held().Value(Table, Field, Index)); }
    void Set(const std::string &Field, py::handle Value) {
        HeldSession &held = Database->Held();
        // The field's info goes with the value, so ToCellText converts the value for that field's
        // kind.
        held.SetCell(Table, Field, Index, ToCellText(Value, held.Field(Table, Field)));
    }
    py::dict ToDict() const {
        py::dict values;
        // Keys follow the table's field order, with the same name filtering as Fields.
        for (const std::string &field : zebpy::Table{Database, Table}.Fields()) values[py::str(field)] = Get(field);
        return values;
    }
};

void Exit(OpenDatabase &Database, py::handle ExceptionType) {
    // Leaving the block with an exception saves nothing; either way the
    // session closes, and with it the writer lock.
    if (!ExceptionType.is_none() || Database.Closed()) {
        Database.Close();
        return;
    }
    try {
        // Only a writable session saves. If the save throws, the session is still closed and the
        // exception propagates.
        if (Database.Held().Writable()) Database.Held().Save();
    } catch (...) {
        Database.Close();
        throw;
    }
    Database.Close();
}

std::vector<std::string> CheckLines(OpenDatabase &Database) {
    const zebtable::CheckReport report = zebtable::CheckDatabase(Database.Held().Database());
    std::vector<std::string> lines = report.Lines;
    // The report lists only some problems; one last line gives the count of those left unlisted.
    if (report.Unlisted() > 0)
        lines.push_back(zebtable::messages::MoreProblems(static_cast<uint64_t>(report.Unlisted())));
    return lines;
}

}  // namespace

void BindDatabase(py::module_ &Module) {
    // The shared_ptr holder lets every Table and Record keep the OpenDatabase alive after Python
    // drops the Database object.
    py::class_<OpenDatabase, Shared>(Module, "Database", "A database file held open; tables by name. Use zeb.open().")
        .def_property_readonly("path", &OpenDatabase::Path)
        .def_property_readonly("readonly", [](OpenDatabase &Db) { return !Db.Held().Writable(); })
        .def_property_readonly("closed", &OpenDatabase::Closed)
        .def_property_readonly(
            "changed", [](OpenDatabase &Db) { return Db.Held().Changed(); },
            "Something was written since the file was opened or last saved.")
        .def_property_readonly(
            "tables",
            [](OpenDatabase &Db) {
                std::vector<std::string> names;
                for (const zebtable::TableInfo &table : Db.Held().Tables())
                    if (table.NameOwner == table.Index) names.push_back(zebtable::NameText(table.Name));
                return names;
            },
            "The names of the tables, as the grid shows them.")
        .def("__getitem__",
             [](const Shared &Db, const std::string &Name) {
                 // Looked up first, so an unknown name raises here rather than on the handle's
                 // first use.
                 Db->Held().Table(Name);
                 return Table{Db, Name};
             })
        .def("__contains__",
             [](OpenDatabase &Db, const std::string &Name) {
                 // Unlike indexing, a name is tested with FindTableByText and no error is raised.
                 return zebtable::FindTableByText(Db.Held().Tables(), Name).has_value();
             })
        .def("check", &CheckLines,
             "The check of the database as held now: one line per problem; empty when there is none. "
             "Check words are put right by the save, so after unsaved writes they are reported.")
        .def(
            "save", [](OpenDatabase &Db) { return Db.Held().Save(); },
            "Saves when something changed; True when it saved.")
        .def("close", &OpenDatabase::Close, "Closes the file; what was not saved is dropped.")
        .def("__enter__", [](const Shared &Db) { return Db; })
        .def("__exit__", [](OpenDatabase &Db, py::handle Type, py::handle, py::handle) {
            Exit(Db, Type);
            // Returning false lets any exception from the with block propagate.
            return false;
        });

    py::class_<Table>(Module, "Table", "A table: records by number, fields by name.")
        .def_readonly("name", &Table::Name)
        .def_property_readonly("fields", &Table::Fields, "The field names, in the table's order.")
        .def("__len__", &Table::Length)
        .def("__getitem__",
             [](const Table &T, int Index) {
                 return Record{T.Database, T.Name, T.Record(Index)};
             })
        .def("__iter__",
             [](const Table &T) {
                 py::list records;
                 // The records are made up front for the length at this moment, so later additions
                 // are not visited.
                 for (int i = 0, n = T.Length(); i < n; ++i) records.append(Record{T.Database, T.Name, i});
                 return py::iter(records);
             })
        .def(
            "add", [](const Table &T) { return T.Database->Held().AddRecord(T.Name); },
            "Adds a live, all-zero record; its number.")
        .def(
            "delete",
            [](const Table &T, int Index) {
                // Record() turns negative indexes into record numbers and raises for any index
                // outside the table.
                return T.Database->Held().SetRecordDeleted(T.Name, T.Record(Index), true);
            },
            "Marks the record deleted; False when it already was.")
        .def(
            "undelete",
            [](const Table &T, int Index) {
                return T.Database->Held().SetRecordDeleted(T.Name, T.Record(Index), false);
            },
            "Marks the record live again; False when it already was.")
        .def(
            "remove", [](const Table &T, int Index) { T.Database->Held().RemoveRecord(T.Name, T.Record(Index)); },
            "Removes the record; later records move down by one.")
        .def(
            "set_cells",
            [](const Table &T, const py::iterable &Changes) {
                std::vector<zebtable::NamedCellChange> changes;
                // Every change is converted and its field looked up before SetCells runs, so a bad
                // tuple, field or value raises before any cell is written.
                for (const py::handle change : Changes) {
                    const auto cell = change.cast<py::tuple>();
                    if (cell.size() != 3) throw py::value_error("a change is (record, field, value)");
                    const auto field = cell[1].cast<std::string>();
                    changes.push_back({T.Record(cell[0].cast<int>()), field,
                                       ToCellText(cell[2], T.Database->Held().Field(T.Name, field))});
                }
                return T.Database->Held().SetCells(T.Name, changes);
            },
            "Writes (record, field, value) changes all or nothing; the number of cells that changed.")
        .def(
            "_update_by_expression",
            [](const Table &T, const std::map<std::string, std::string> &Set, const std::string &Where,
               bool IncludeDeleted) { return T.Database->Held().Update(T.Request(Set, Where, IncludeDeleted)); },
            py::arg("set"), py::arg("where") = "", py::arg("include_deleted") = false)
        .def(
            "where",
            [](const Table &T, const std::string &Where, bool IncludeDeleted) {
                py::list records;
                // A request with no assignments carries only the expression and include_deleted.
                for (const int32_t record : T.Database->Held().RecordsWhere(T.Request({}, Where, IncludeDeleted)))
                    records.append(Record{T.Database, T.Name, record});
                return py::iter(records);
            },
            py::arg("expression"), py::arg("include_deleted") = false,
            "The records for which the expression (as table.update takes it) holds, live ones unless "
            "include_deleted; read before the first is returned, so that writes in the loop do not change "
            "which records it visits.")
        .def(
            "columns", [](const Table &T, bool Numpy) { return ReadColumns(T.Database->Held(), T.Name, Numpy); },
            py::arg("numpy") = false, "Every field's values in record order: lists, or numpy arrays with numpy=True.")
        .def(
            "deleted_records", [](const Table &T) { return DeletedRecords(T.Database->Held(), T.Name); },
            "The numbers of the records marked deleted.");

    py::class_<Record>(Module, "Record", "One record: its cells by field name.")
        .def_readonly("index", &Record::Index)
        .def_property_readonly("deleted",
                               [](const Record &R) { return R.Database->Held().IsDeleted(R.Table, R.Index); })
        .def("__getitem__", &Record::Get)
        .def("__setitem__", &Record::Set)
        .def("to_dict", &Record::ToDict, "The record's values by field name.");

    // Returns the shared_ptr matching the class's holder type, so handles share ownership with the
    // Python object.
    Module.def(
        "open", [](const std::string &Path, bool ReadOnly) { return std::make_shared<OpenDatabase>(Path, ReadOnly); },
        py::arg("path"), py::arg("readonly") = false,
        "Opens a database file. For writing (the default) it holds the file's writer lock until closed; "
        "as a with block it saves once on leaving, when something changed, and saves nothing when the "
        "block ends with an exception. readonly=True takes no lock and writes nothing.");
}

}  // namespace zebpy
