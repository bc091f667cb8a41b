/*
 * Plans and writes a bulk edit. Updater resolves the table, fields and expressions once. Plan
 * evaluates them record by record through RecordReader against the session's current cells, and
 * Write writes the checked inputs that Plan gathered. Each result becomes typed text (TypedText)
 * and then passes ParseWholeValue, so a value is refused for the same reasons typing it into the
 * cell would be. Plan fills its changes and the caller's inputs in step, index for index, and
 * Write relies on that pairing. Each public function builds one Updater and calls Plan once before
 * anything is written.
 */
#include "expressions/TableUpdate.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "cells/CellPutBack.h"
#include "cells/CellReader.h"
#include "cells/CellWrite.h"
#include "cells/InputRules.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "expressions/UpdateReport.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// A record's fields as an expression reads them, each through the reader
// of the field that calls by its name reach, made when first read.
class RecordReader : public RecordFields {
  public:
    // Holds references only, so the session, table, fields and separator must outlive the reader.
    // It starts with one empty reader slot per field, and Reader fills a slot on demand.
    RecordReader(const Session &Database, const TableInfo &Table, const std::vector<FieldInfo> &Fields,
                 const std::string &Separator)
        : database_(Database), table_(Table), fields_(Fields), separator_(Separator), readers_(Fields.size()) {}

    // Must be set before Value is read for a record; record_ starts at 0.
    void At(int32_t Record) { record_ = Record; }

    // Every access goes to the NameOwner field, so fields sharing a name share one CellReader and
    // one value. That reader is built the first time its owner is read and is kept for later
    // records.
    CellReader &Reader(size_t Field) {
        const auto owner = static_cast<size_t>(fields_[Field].NameOwner);
        if (!readers_[owner]) readers_[owner].emplace(database_, table_, fields_[owner], separator_);
        return *readers_[owner];
    }

    FieldValue Value(size_t Field) override {
        const FieldInfo &field = fields_[static_cast<size_t>(fields_[Field].NameOwner)];
        CellReader &reader = Reader(Field);
        FieldValue value;
        if (field.Kind == FieldKind::Text) {
            value.Type = FieldValue::String;
            value.Text = reader.Text(record_);
            return value;
        }
        // For a field stored as raw 32-bit values, one value of the record is read into values_,
        // which is cleared first so that front() belongs to this record. Its bits are then read by
        // kind: as a float for Float, as int32_t for Signed, and as unsigned bits otherwise.
        if (reader.ReadsValues()) {
            values_.clear();
            reader.AppendValues(record_, 1, values_);
            const uint32_t bits = values_.front();
            switch (field.Kind) {
            case FieldKind::Float:
                value.Type = FieldValue::Number;
                value.NumberValue = std::bit_cast<float>(bits);
                break;
            case FieldKind::Signed: value.IntegerValue = static_cast<int32_t>(bits); break;
            default: value.IntegerValue = bits; break;
            }
            return value;
        }
        // An integer wider than the value calls, in the decimal text it
        // shows; an unsigned one beyond Lua's integers as a number.
        const std::string text = reader.Text(record_);
        // from_chars leaves IntegerValue untouched when it fails, and the same text is then read
        // with strtod as a Number.
        if (std::from_chars(text.data(), text.data() + text.size(), value.IntegerValue).ec != std::errc()) {
            value.Type = FieldValue::Number;
            value.NumberValue = std::strtod(text.c_str(), nullptr);
        }
        return value;
    }

  private:
    const Session &database_;
    const TableInfo &table_;
    const std::vector<FieldInfo> &fields_;
    const std::string &separator_;
    std::vector<std::optional<CellReader>> readers_;
    std::vector<uint32_t> values_;
    int32_t record_ = 0;
};

// The text a number is typed as: the shortest that gives the number back.
std::string NumberText(double Value, std::string_view Separator) {
    // to_chars without a format gives the shortest text that reads back to the same double, in
    // fixed or exponent form. Only the first '.' becomes the separator, so with "," 2.5 gives
    // "2,5", while 1e+20 has no point and stays as it is.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, Value).ptr;
    std::string typed(text, end);
    if (const size_t point = typed.find('.'); point != std::string::npos) typed.replace(point, 1, Separator);
    return typed;
}

// The text a result is typed into Field with, or none with the reason in
// Why.
std::optional<std::string> TypedText(const FieldInfo &Field, const ExpressionValue &Result, std::string_view Separator,
                                     std::string &Why) {
    const bool text = Field.Kind == FieldKind::Text;
    switch (Result.Type) {
    case ExpressionValue::Nil: Why = messages::UpdateNoValue; return std::nullopt;
    case ExpressionValue::Boolean: Why = messages::UpdateWrongType("a boolean", text); return std::nullopt;
    case ExpressionValue::Other: Why = messages::UpdateWrongType("a " + Result.Text, text); return std::nullopt;
    case ExpressionValue::Failed:
    case ExpressionValue::OverLimit: Why = Result.Text; return std::nullopt;
    case ExpressionValue::String:
        if (!text) {
            Why = messages::UpdateWrongType("a string", false);
            return std::nullopt;
        }
        return Result.Text;
    case ExpressionValue::Integer:
        if (text) {
            Why = messages::UpdateWrongType("a number", true);
            return std::nullopt;
        }
        // An integer result into any number field, a float field included, is written in decimal
        // as it is; the input rules then judge its range.
        return std::to_string(Result.IntegerValue);
    case ExpressionValue::Number: break;
    }
    if (text) {
        Why = messages::UpdateWrongType("a number", true);
        return std::nullopt;
    }
    const double value = Result.NumberValue;
    if (std::isnan(value)) {
        Why = messages::UpdateNaN;
        return std::nullopt;
    }
    // Beyond every range: typed as a number the rules refuse as out of range.
    if (std::isinf(value))
        return std::string(value < 0 ? "-" : "") + (Field.Kind == FieldKind::Float ? "1e999" : "99999999999999999999");
    if (Field.Kind == FieldKind::Float) return NumberText(value, Separator);
    // An integer field takes only whole numbers. For example, 2.5 is refused and named as "2.5"
    // (with a point, not the separator), while 4.0 passes and becomes "4".
    if (value != std::floor(value)) {
        Why = messages::UpdateNotWhole(NumberText(value, "."));
        return std::nullopt;
    }
    // Casting a double at or beyond 2^63 to int64_t is undefined. So a value such as 1e19 is typed
    // as twenty nines, which the rules refuse as out of range, as they do infinity.
    if (std::fabs(value) >= 0x1p63) return std::string(value < 0 ? "-" : "") + "99999999999999999999";
    return std::to_string(static_cast<int64_t>(value));
}

// The update's fields, expressions and records, resolved and compiled.
class Updater {
  public:
    // Resolves everything before any record is read. A missing table or field, a repeated
    // assignment, an unreadable expression or an out-of-range record raises ActionError with
    // nothing evaluated. The sandbox is built with the shown names before any Compile, since
    // expressions call fields by those names.
    Updater(const Session &Database, const UpdateRequest &Request, const std::string &Separator)
        : database_(Database), request_(Request), separator_(Separator) {
        const auto table = FindTableByText(ReadTables(Database), Request.Table);
        if (!table) throw ActionError(messages::NoSuchTable(Request.Table));
        table_ = *table;
        fields_ = ReadFields(Database, table_);
        plan_.Table = NameText(table_.Name);
        std::vector<std::string> names;
        for (const FieldInfo &field : fields_) names.push_back(NameText(field.Name));
        plan_.FieldNames = names;
        sandbox_.emplace(names, Request.Limits);
        for (const UpdateAssignment &assignment : Request.Set) {
            const FieldInfo *field = FindFieldByText(fields_, assignment.Field);
            if (!field) throw ActionError(messages::NoSuchField(plan_.Table, assignment.Field));
            // Assignments are compared by field Index, so naming the same field twice is refused.
            // Each compiled expression is kept with its target, in request order.
            for (const Target &earlier : targets_)
                if (earlier.Field == field->Index) throw ActionError(messages::UpdateAssignedTwice(assignment.Field));
            targets_.push_back({field->Index, sandbox_->Compile(assignment.Expression)});
        }
        if (!Request.Where.empty()) where_ = sandbox_->Compile(Request.Where);
        // Every listed record must lie between 0 and RecordCount - 1.
        if (Request.Records) {
            for (const int32_t record : *Request.Records)
                if (record < 0 || record >= table_.RecordCount)
                    throw ActionError(messages::NoSuchRecord(plan_.Table, record));
        }
    }

    // The plan, and the checked value of each change.
    UpdatePlan Plan(std::vector<CellInput> &Inputs) {
        // Reads the session as it stands and writes nothing, so every expression sees the record
        // before the edit. plan_ and picked_ are never reset, so a second call would add to the
        // first call's counts and lists; each public function calls Plan once.
        RecordReader reader(database_, table_, fields_, separator_);
        const int32_t count = request_.Records ? static_cast<int32_t>(request_.Records->size()) : table_.RecordCount;
        std::string why;
        // The scan ends early once an OverLimit refusal sets plan_.Stopped.
        for (int32_t i = 0; i < count && !plan_.Stopped; ++i) {
            const int32_t record = request_.Records ? (*request_.Records)[static_cast<size_t>(i)] : i;
            if (!request_.IncludeDeleted && ZEBTableRecordDeleted(database_.Handle(), table_.Name.c_str(), record))
                continue;
            reader.At(record);
            if (where_) {
                const ExpressionValue picked = sandbox_->Evaluate(*where_, record, reader);
                // A where expression that fails or runs out of budget becomes a refusal with an
                // empty field name, reported as "where", and the record is neither picked nor
                // changed. nil and false skip the record; any other value, 0 or an empty string
                // included, picks it.
                if (picked.Type == ExpressionValue::Failed || picked.Type == ExpressionValue::OverLimit) {
                    Refuse(record, "", picked);
                    continue;
                }
                if (picked.Type == ExpressionValue::Nil ||
                    (picked.Type == ExpressionValue::Boolean && !picked.BooleanValue))
                    continue;
            }
            ++plan_.Records;
            picked_.push_back(record);
            for (const Target &target : targets_) {
                const FieldInfo &field = fields_[static_cast<size_t>(target.Field)];
                // Evaluated through the same reader, which still shows the old cells, so assigning
                // A from B and B from A swaps the two fields.
                const ExpressionValue result = sandbox_->Evaluate(target.Expression, record, reader);
                const std::optional<std::string> typed = TypedText(field, result, separator_, why);
                if (!typed) {
                    Refuse(record, plan_.FieldNames[static_cast<size_t>(target.Field)], result, why);
                    // OverLimit ends both loops: the break skips this record's remaining targets,
                    // and the outer condition then ends the scan.
                    if (plan_.Stopped) break;
                    continue;
                }
                // The typed text goes through the same rules as a cell typed by hand, and a
                // refusal carries the rule's reason.
                CellInput input = ParseWholeValue(field, *typed, separator_);
                if (input.State != CellInput::Accepted) {
                    Refuse(record, plan_.FieldNames[static_cast<size_t>(target.Field)], result, input.Reason);
                    continue;
                }
                // Compared with the cell's shown text: an equal text counts as unchanged and is
                // neither written nor listed.
                std::string old = reader.Reader(static_cast<size_t>(target.Field)).Text(record);
                if (old == input.CellText) {
                    ++plan_.UnchangedCells;
                    continue;
                }
                // Changes and Inputs grow together, so Inputs[i] is the checked value of
                // Changes[i], which Write depends on. Each caller passes an empty Inputs.
                plan_.Changes.push_back({record, target.Field, std::move(old), input.CellText});
                Inputs.push_back(std::move(input));
            }
        }
        return plan_;
    }

    const std::vector<int32_t> &Picked() const { return picked_; }

    // Writes the changes of a plan without refusals; true when a record's
    // bytes changed. When a write fails, the cells written before it are
    // put back before the error is raised: a session held across actions
    // keeps none of the update.
    bool Write(Session &Database, const UpdatePlan &Plan, const std::vector<CellInput> &Inputs) {
        // CellPutBack notes each cell before it is written, so PutBack restores every cell written
        // so far, whichever way the loop fails.
        RecordReader reader(Database, table_, fields_, separator_);
        CellPutBack written(Database, table_);
        bool changed = false;
        for (size_t i = 0; i < Plan.Changes.size(); ++i) {
            const UpdateChange &change = Plan.Changes[i];
            // Written by name: to the first field of the name, as every call is.
            const FieldInfo &field = fields_[static_cast<size_t>(fields_[static_cast<size_t>(change.Field)].NameOwner)];
            written.Note(field, change.Record);
            CellWriteOutcome outcome;
            try {
                outcome = WriteCheckedValue(Database, table_, field, change.Record, Inputs[i],
                                            reader.Reader(static_cast<size_t>(change.Field)));
            } catch (const ActionError &) {
                written.PutBack();
                throw;
            }
            // A cell that does not read back as the text checked during planning undoes the
            // writes, and the error reports both texts.
            if (!outcome.ReadBack) {
                written.PutBack();
                throw ActionError(messages::CellReadsBack(Plan.Table, change.Record,
                                                          Plan.FieldNames[static_cast<size_t>(change.Field)],
                                                          outcome.CellText, Inputs[i].CellText));
            }
            // The result is true as soon as any one write reports changed bytes.
            changed |= outcome.Changed;
        }
        return changed;
    }

  private:
    // Field is a list position into fields_ and FieldNames; Expression is the handle Compile
    // returned.
    struct Target {
        int Field;
        size_t Expression;
    };

    void Refuse(int32_t Record, const std::string &Field, const ExpressionValue &Result,
                const std::string &Reason = {}) {
        // Running out of budget or memory stops the plan. Every refusal is counted, but only the
        // first MaxListedUpdateRefusals are kept, and without a Reason the result's own text is
        // the reason.
        if (Result.Type == ExpressionValue::OverLimit) plan_.Stopped = true;
        ++plan_.RefusalCount;
        if (plan_.Refusals.size() < MaxListedUpdateRefusals)
            plan_.Refusals.push_back({Record, Field, Reason.empty() ? Result.Text : Reason});
    }

    const Session &database_;
    const UpdateRequest &request_;
    const std::string &separator_;
    TableInfo table_;
    std::vector<FieldInfo> fields_;
    std::optional<ExpressionSandbox> sandbox_;
    std::vector<Target> targets_;
    std::optional<size_t> where_;
    UpdatePlan plan_;
    std::vector<int32_t> picked_;
};

}  // namespace

// The Updater is a temporary, and the plan returned is a copy of its plan_, so it outlives the
// Updater.
UpdatePlan PlanUpdate(const Session &Database, const UpdateRequest &Request, const std::string &Separator) {
    std::vector<CellInput> inputs;
    return Updater(Database, Request, Separator).Plan(inputs);
}

UpdateOutcome ApplyUpdate(Session &Database, const UpdateRequest &Request, const std::string &Separator,
                          const UpdatePlan *Checked) {
    Updater updater(Database, Request, Separator);
    std::vector<CellInput> inputs;
    UpdateOutcome outcome{updater.Plan(inputs)};
    // The fresh plan is compared member by member with the previewed one, changes, refusals and
    // counts included; any difference means the table's contents have moved on since the preview.
    if (Checked && !(outcome.Plan == *Checked)) throw ActionError(std::string(messages::UpdateOvertaken));
    if (outcome.Plan.Refused()) return outcome;
    outcome.Written = updater.Write(Database, outcome.Plan, inputs);
    // The file is saved only when some write changed bytes. A failing Save raises before Saved is
    // set.
    if (outcome.Written) Database.Save();
    outcome.Saved = outcome.Written;
    return outcome;
}

UpdateOutcome WriteUpdate(Session &Database, const UpdateRequest &Request, const std::string &Separator) {
    Updater updater(Database, Request, Separator);
    std::vector<CellInput> inputs;
    UpdateOutcome outcome{updater.Plan(inputs)};
    // No save and no Checked comparison: the session keeps the writes for its holder to save.
    if (!outcome.Plan.Refused()) outcome.Written = updater.Write(Database, outcome.Plan, inputs);
    return outcome;
}

std::vector<int32_t> RecordsWhere(const Session &Database, const UpdateRequest &Request, const std::string &Separator) {
    UpdateRequest request = Request;
    // With no assignments, the only refusals possible come from the where expression, so the first
    // one is raised. Picked then holds the picked records in the order they were considered.
    request.Set.clear();
    Updater updater(Database, request, Separator);
    std::vector<CellInput> inputs;
    const UpdatePlan plan = updater.Plan(inputs);
    if (plan.Refused()) throw ActionError(UpdateRefusalLine(plan.Refusals.front()) + ".");
    return updater.Picked();
}

}  // namespace zebtable
