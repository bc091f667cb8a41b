// diff: what changed from one file to another, as text, CSV or JSON.
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "Console.h"
#include "StandardStreams.h"
#include "TextTable.h"
#include "changes/Diff.h"
#include "changes/Patch.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "formats/DelimitedWriter.h"
#include "formats/JsonWriter.h"

namespace zebtool {
namespace {

using zebtable::Difference;

// These names fill the CSV "change" column and the JSON "change" key. A kind outside the switch
// gives an empty view.
std::string_view KindName(Difference::Kind Kind) {
    switch (Kind) {
    case Difference::Kind::TableRemoved: return "table removed";
    case Difference::Kind::TableAdded: return "table added";
    case Difference::Kind::FieldRemoved: return "field removed";
    case Difference::Kind::FieldAdded: return "field added";
    case Difference::Kind::FieldChanged: return "field changed";
    case Difference::Kind::RecordRemoved: return "record removed";
    case Difference::Kind::RecordAdded: return "record added";
    case Difference::Kind::DeletedChanged: return "deleted changed";
    case Difference::Kind::CellChanged: return "cell changed";
    }
    return {};
}

// For example, a field at bit offset 12 with 4 bits gives its type text followed by ", bit offset
// 12, 4 bits". A null field, one absent from that file, gives an empty string.
std::string LayoutText(const zebtable::FieldInfo *Field) {
    if (!Field) return {};
    return zebtable::FieldTypeText(Field->Type) + ", bit offset " + std::to_string(Field->BitOffset) + ", " +
           std::to_string(Field->BitCount) + " bits";
}

std::string_view DeletedText(bool Deleted) { return Deleted ? "deleted" : "live"; }

// The old and new texts of a difference, for the machine formats.
std::pair<std::string, std::string> OldAndNew(const Difference &Found) {
    // Table and record additions and removals have no old or new text, so they get two empty
    // strings.
    switch (Found.What) {
    case Difference::Kind::FieldRemoved:
    case Difference::Kind::FieldAdded:
    case Difference::Kind::FieldChanged: return {LayoutText(Found.OldField), LayoutText(Found.NewField)};
    case Difference::Kind::DeletedChanged:
        return {std::string(DeletedText(Found.OldDeleted)), std::string(DeletedText(Found.NewDeleted))};
    case Difference::Kind::CellChanged: return {std::string(Found.OldText), std::string(Found.NewText)};
    default: return {};
    }
}

// One line per difference; runs of records in one file only as one line.
class TextPrinter : public zebtable::DiffSink {
  public:
    // The two names are the files' paths and are printed in "only in" lines.
    TextPrinter(std::string First, std::string Second) : first_(std::move(First)), second_(std::move(Second)) {}
    // Ending the run on destruction prints a run still pending after DiffDatabases returns.
    ~TextPrinter() override { EndRun(); }

    // Closing the run when a new table begins keeps a run from reaching across tables.
    void BeginTable(std::string_view, bool, bool) override { EndRun(); }

    void Add(const Difference &Found) override {
        const bool inRun = Found.What == Difference::Kind::RecordRemoved || Found.What == Difference::Kind::RecordAdded;
        // A run grows only with the same kind and the very next record number. Removed 4, 5, 6
        // become one run. Removed 4 then 6, or removed 6 then added 7, start a new run.
        if (inRun && run_ && run_->What == Found.What && run_->Last + 1 == Found.Record) {
            run_->Last = Found.Record;
            return;
        }
        // Any other difference first prints the pending run, so lines stay in the order the
        // differences came.
        EndRun();
        if (inRun) {
            // A new run starts with First and Last equal to its one record.
            run_ = Run{Found.What, std::string(Found.Table), Found.Record, Found.Record};
            return;
        }
        std::ostream &out = Out();
        out << "table " << Found.Table;
        switch (Found.What) {
        case Difference::Kind::TableRemoved: out << ": only in " << first_; break;
        case Difference::Kind::TableAdded: out << ": only in " << second_; break;
        case Difference::Kind::FieldRemoved:
            out << ", field " << Found.Field << ": only in " << first_ << " (" << LayoutText(Found.OldField) << ")";
            break;
        case Difference::Kind::FieldAdded:
            out << ", field " << Found.Field << ": only in " << second_ << " (" << LayoutText(Found.NewField) << ")";
            break;
        case Difference::Kind::FieldChanged:
            out << ", field " << Found.Field << ": " << LayoutText(Found.OldField) << " -> "
                << LayoutText(Found.NewField);
            break;
        case Difference::Kind::DeletedChanged:
            out << ", record " << Found.Record << ": " << DeletedText(Found.OldDeleted) << " -> "
                << DeletedText(Found.NewDeleted);
            break;
        case Difference::Kind::CellChanged:
            out << ", record " << Found.Record << ", field " << Found.Field << ": " << Found.OldText << " -> "
                << Found.NewText;
            break;
        default: break;
        }
        out << '\n';
    }

  private:
    // One kind, one table and an inclusive range of record numbers.
    struct Run {
        Difference::Kind What;
        std::string Table;
        int First, Last;
    };

    void EndRun() {
        if (!run_) return;
        // One record prints as "record 5". A range prints as "records 4 to 6".
        Out() << "table " << run_->Table << (run_->First == run_->Last ? ", record " : ", records ") << run_->First;
        if (run_->Last != run_->First) Out() << " to " << run_->Last;
        // Removed records exist only in the first file, and added ones only in the second.
        Out() << ": only in " << (run_->What == Difference::Kind::RecordRemoved ? first_ : second_) << '\n';
        run_.reset();
    }

    std::string first_, second_;
    std::optional<Run> run_;
};

// table, record, field, change, old, new: one row per difference.
class CsvPrinter : public zebtable::DiffSink {
  public:
    // The header row is written on construction, so the output has a header even when no
    // difference follows.
    CsvPrinter() : writer_(Out(), zebtable::formats::DelimitedFormat::Csv) {
        writer_.WriteRow(std::span<const std::string_view>(Header));
    }
    void Add(const Difference &Found) override {
        const auto [old, now] = OldAndNew(Found);
        writer_.WriteField(Found.Table);
        // A difference with a negative Record, one not about a record, leaves the record column
        // empty.
        writer_.WriteField(Found.Record >= 0 ? std::to_string(Found.Record) : std::string());
        writer_.WriteField(Found.Field);
        writer_.WriteField(KindName(Found.What));
        writer_.WriteField(old);
        writer_.WriteField(now);
        writer_.EndRow();
    }

  private:
    // The order matches the WriteField calls in Add.
    static constexpr std::string_view Header[] = {"table", "record", "field", "change", "old", "new"};
    zebtable::formats::DelimitedWriter writer_;
};

class JsonPrinter : public zebtable::DiffSink {
  public:
    JsonPrinter() : writer_(Out()) {}
    void Add(const Difference &Found) override {
        const auto [old, now] = OldAndNew(Found);
        writer_.BeginObject();
        writer_.WriteString("table", Found.Table);
        if (Found.Record >= 0) writer_.WriteInteger("record", Found.Record);
        // The "field" key appears when the difference names a field or carries either field's
        // layout.
        if (!Found.Field.empty() || Found.OldField || Found.NewField) writer_.WriteString("field", Found.Field);
        writer_.WriteString("change", KindName(Found.What));
        // Empty old and new texts are left out, except for cell changes, where an empty text is a
        // real cell value.
        if (!old.empty() || Found.What == Difference::Kind::CellChanged) writer_.WriteString("old", old);
        if (!now.empty() || Found.What == Difference::Kind::CellChanged) writer_.WriteString("new", now);
        writer_.EndObject();
    }
    // Closes the JSON array. RunDiff calls this after DiffDatabases has returned.
    void Finish() { writer_.Finish(); }

  private:
    zebtable::formats::JsonArrayWriter writer_;
};

void PrintSummary(const std::vector<zebtable::TableDiffCounts> &Tables, std::string_view Format,
                  const std::string &First, const std::string &Second) {
    // In the text format, a table found in only one file gets a two-column row: its name and which
    // file holds it.
    if (Format == "text") {
        std::vector<std::vector<std::string>> rows{{"TABLE", "STATUS", "RECORDS CHANGED", "CELLS CHANGED",
                                                    "DELETED CHANGED", "RECORDS ADDED", "RECORDS REMOVED",
                                                    "FIELDS ADDED", "FIELDS REMOVED", "FIELDS CHANGED"}};
        for (const zebtable::TableDiffCounts &t : Tables) {
            if (!t.InFirst || !t.InSecond) {
                rows.push_back({t.Table, "only in " + (t.InFirst ? First : Second)});
                continue;
            }
            // A table in both files is "same" when its changed, added and removed record counts
            // and its field counts add up to zero.
            const bool same = t.RecordsChanged + t.RecordsAdded + t.RecordsRemoved + t.FieldsAdded + t.FieldsRemoved +
                                  t.FieldsChanged ==
                              0;
            rows.push_back(
                {t.Table, same ? "same" : "changed", std::to_string(t.RecordsChanged), std::to_string(t.CellsChanged),
                 std::to_string(t.DeletedChanged), std::to_string(t.RecordsAdded), std::to_string(t.RecordsRemoved),
                 std::to_string(t.FieldsAdded), std::to_string(t.FieldsRemoved), std::to_string(t.FieldsChanged)});
        }
        PrintColumns(Out(), rows);
        return;
    }
    static constexpr std::string_view Columns[] = {
        "table",         "in first",        "in second",    "records changed", "cells changed", "deleted changed",
        "records added", "records removed", "fields added", "fields removed",  "fields changed"};
    // The value order follows Columns after its first three entries, and follows Names one for
    // one.
    auto values = [](const zebtable::TableDiffCounts &t) {
        return std::vector<uint64_t>{t.RecordsChanged, t.CellsChanged, t.DeletedChanged, t.RecordsAdded,
                                     t.RecordsRemoved, t.FieldsAdded,  t.FieldsRemoved,  t.FieldsChanged};
    };
    if (Format == "csv") {
        zebtable::formats::DelimitedWriter csv(Out(), zebtable::formats::DelimitedFormat::Csv);
        csv.WriteRow(std::span<const std::string_view>(Columns));
        for (const zebtable::TableDiffCounts &t : Tables) {
            csv.WriteField(t.Table);
            csv.WriteField(t.InFirst ? "yes" : "no");
            csv.WriteField(t.InSecond ? "yes" : "no");
            for (const uint64_t value : values(t)) csv.WriteField(std::to_string(value));
            csv.EndRow();
        }
        return;
    }
    // Any format other than text and csv ends up here. RunDiff only lets text, csv and json reach
    // this function.
    zebtable::formats::JsonArrayWriter json(Out());
    for (const zebtable::TableDiffCounts &t : Tables) {
        json.BeginObject();
        json.WriteString("table", t.Table);
        json.WriteBoolean("inFirst", t.InFirst);
        json.WriteBoolean("inSecond", t.InSecond);
        static constexpr std::string_view Names[] = {"recordsChanged", "cellsChanged",   "deletedChanged",
                                                     "recordsAdded",   "recordsRemoved", "fieldsAdded",
                                                     "fieldsRemoved",  "fieldsChanged"};
        const std::vector<uint64_t> counts = values(t);
        for (size_t i = 0; i < counts.size(); ++i) json.WriteUnsigned(Names[i], counts[i]);
        json.EndObject();
    }
    json.Finish();
}

// The first file read whole and closed before the second is opened: the
// two may be one file.
zebtable::FirstDatabase ReadFirst(const std::string &Path, const zebtable::DiffOptions &Options) {
    const zebtable::Session database(Path, zebtable::Session::Access::Read);
    return zebtable::FirstDatabase(database, Options);
}

}  // namespace

int RunDiff(const Arguments &Args) {
    // Without --format, the output is text.
    const std::string format = Args.Value("format").value_or("text");
    if (format != "text" && format != "csv" && format != "json" && format != "patch")
        throw UsageError("--format takes text, csv, json or patch, not \"" + format + "\"");
    // Either file may be standard input, but not both, since standard input can be read only once.
    if (IsStandardStream(Args.At(0)) && IsStandardStream(Args.At(1)))
        throw UsageError("only one of the files can be standard input");
    const std::string first = InputPath(Args.At(0)), second = InputPath(Args.At(1));
    // A patch covers every table, so the table and summary options are refused. Only --key shapes
    // it.
    if (format == "patch") {
        if (Args.Has("summary") || Args.Has("table"))
            throw UsageError("a patch holds every table; no --summary or --table");
        zebtable::MakePatchOptions options;
        if (const auto key = Args.Value("key")) options.Key = ArgumentText(*key);
        // The first file is read with default DiffOptions, so no table filter applies to a patch.
        const zebtable::FirstDatabase old = ReadFirst(first, {});
        const zebtable::Session database(second, zebtable::Session::Access::Read);
        const zebtable::Patch patch = zebtable::MakePatch(old, database, options);
        zebtable::WritePatch(patch, Out());
        // The exit status says whether anything changed: ExitDone for no changes, ExitFound
        // otherwise.
        return patch.ChangeCount() == 0 ? ExitDone : ExitFound;
    }
    if (Args.Has("key")) throw UsageError("--key goes with --format patch");
    zebtable::DiffOptions options;
    // --table limits the comparison to one table, named as the tool prints names.
    if (const auto table = Args.Value("table")) options.Table = ArgumentText(*table);

    const zebtable::FirstDatabase old = ReadFirst(first, options);
    const zebtable::Session database(second, zebtable::Session::Access::Read);
    uint64_t found = 0;
    // The counter sink gathers per-table counts during the diff, and the counts are printed
    // afterwards in the chosen format.
    if (Args.Has("summary")) {
        zebtable::DiffCounter counter;
        found = zebtable::DiffDatabases(old, database, counter);
        PrintSummary(counter.Tables(), format, first, second);
    } else if (format == "csv") {
        CsvPrinter printer;
        found = zebtable::DiffDatabases(old, database, printer);
    } else if (format == "json") {
        JsonPrinter printer;
        found = zebtable::DiffDatabases(old, database, printer);
        printer.Finish();
    } else {
        // Each printer lives only inside its branch, so the text printer's destructor prints its
        // last run before the status is returned.
        TextPrinter printer(first, second);
        found = zebtable::DiffDatabases(old, database, printer);
    }
    return found == 0 ? ExitDone : ExitFound;
}

}  // namespace zebtool
