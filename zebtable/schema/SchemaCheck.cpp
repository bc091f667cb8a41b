/*
 * Checks a database against a schema file and collects the problems as report lines. Each schema
 * table has its enum labels checked, and where the database has that table, each live record's
 * enum and reference cells are checked too. ProblemList counts every problem but stores lines only
 * while their total length stays within MaxReportBytes. CheckTable builds one ReferenceTarget per
 * reference field before reading the table's cells once, so each target is read once per checked
 * field rather than once per record.
 */
#include "schema/SchemaCheck.h"

#include <memory>

#include "cells/CellInteger.h"
#include "cells/TableCells.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "schema/ReferenceTarget.h"
#include "schema/ValueLabels.h"

namespace zebtable {
namespace {

class ProblemList {
  public:
    explicit ProblemList(CheckReport &Report) : report_(Report) {}
    void Add(std::string Line) {
        ++report_.ProblemCount;
        // Every problem is counted, but a line that would push the stored text past MaxReportBytes
        // is dropped. A later, shorter line may still fit.
        if (bytes_ + Line.size() > MaxReportBytes) return;
        bytes_ += Line.size();
        report_.Lines.push_back(std::move(Line));
    }

  private:
    CheckReport &report_;
    size_t bytes_ = 0;
};

// The fields of a table that have something to check, with what reaches
// their targets.
struct CheckedField {
    int Field = 0;
    const FieldNotes *Notes = nullptr;
    // Null when the field has only an enum, or when its reference target is unreachable.
    std::unique_ptr<ReferenceTarget> Target;
};

// Enum labels that read as numbers: exports write the number in their place.
void CheckLabels(const TableNotes &Notes, ProblemList &Problems) {
    for (const FieldNotes &notes : Notes.Fields) {
        if (!notes.Enum) continue;
        for (const EnumEntry &entry : *notes.Enum)
            if (ReadsAsNumber(entry.Label))
                Problems.Add("table " + Notes.Name + ", field " + notes.Name + ": the label \"" + entry.Label +
                             "\" of " + std::to_string(entry.Value) + " reads as a number and is not used as a label");
    }
}

void CheckTable(const Session &Database, const TableInfo &Table, const TableNotes &Notes, ProblemList &Problems) {
    const std::vector<FieldInfo> fields = ReadFields(Database, Table);
    std::vector<CheckedField> checked;
    for (const FieldNotes &notes : Notes.Fields) {
        const FieldInfo *field = FindFieldByText(fields, notes.Name);
        // Fields the database lacks, and fields with neither an enum nor a reference, have nothing
        // to check.
        if (!field || (!notes.Enum && !notes.Reference)) continue;
        CheckedField entry{field->Index, &notes, nullptr};
        if (notes.Reference) {
            entry.Target = std::make_unique<ReferenceTarget>(Database, *notes.Reference);
            if (!entry.Target->Reachable()) entry.Target.reset();  // a mismatch, reported apart
        }
        // A field whose only note is an unreachable reference is dropped, so a table with nothing
        // left is never read.
        if (notes.Enum || entry.Target) checked.push_back(std::move(entry));
    }
    if (checked.empty()) return;
    const TableCells cells = ReadTableCells(Database, Table.Index, ReadOptions{});
    const std::string table = NameText(Table.Name);
    for (int record = 0; record < cells.RecordCount(); ++record) {
        if (cells.IsDeleted(record)) continue;
        for (const CheckedField &field : checked) {
            const std::optional<int64_t> value = CellInteger(cells, field.Field, record);
            const std::string where = messages::CellPlace(table, record, field.Notes->Name);
            // A cell with no integer value fails both checks, since it is neither an enum value
            // nor a reference value.
            if (field.Notes->Enum && (!value || !field.Notes->EnumLabel(*value)))
                Problems.Add(messages::NotAnEnumValue(where, cells.CellText(field.Field, record)));
            // A value that names only a deleted record or no record fails, because Record answers
            // only for live records.
            if (field.Target && (!value || !field.Target->Record(*value))) {
                const FieldReference &target = field.Target->Reference();
                Problems.Add(
                    messages::RefersToNothing(where, cells.CellText(field.Field, record), target.Table, target.Field));
            }
        }
    }
}

}  // namespace

CheckReport CheckAgainstSchema(const Session &Database, const SchemaFile &Schema) {
    CheckReport report;
    ProblemList problems(report);
    const std::vector<TableInfo> tables = ReadTables(Database);
    for (const TableNotes &notes : Schema.Tables) {
        // Labels are checked for every schema table, even one the database lacks.
        CheckLabels(notes, problems);
        if (const auto table = FindTableByText(tables, notes.Name)) CheckTable(Database, *table, notes, problems);
    }
    return report;
}

}  // namespace zebtable
