// Setting fields by expression over many records: the editor's "Set
// Values...", the command line's update and the Python module's
// table.update share it.
//
// Each assignment names a field and an expression (Expression.h) that gives
// its new value from the record; a where expression, when given, picks the
// records (those for which it is neither nil nor false). Every expression
// sees the record as it was before the edit, so that two assignments may
// swap two fields. Deleted records are left alone unless asked for.
//
// A result becomes the text a cell would be typed with and goes through
// the input rules as such a text does (InputRules.h): numbers into number
// fields (into an integer field only a whole number: round(x) or
// math.floor(x) make one), strings into string fields, and the rules then
// refuse what the field cannot hold. nil, a boolean, a table or an error
// is refused. A result the field already shows is no change.
//
// A plan lists every change with its old and new text and every refusal
// with its record, field and reason, and nothing is written: when anything
// is refused, the apply writes nothing either; otherwise it writes every
// change and saves once (not at all when nothing changed), one step for
// the editor's undo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expressions/Expression.h"

namespace zebtable {

class Session;

struct UpdateAssignment {
    std::string Field;       // the field's name as shown (NameText)
    std::string Expression;  // its new value
};

struct UpdateRequest {
    std::string Table;  // the table's name as shown
    std::vector<UpdateAssignment> Set;
    std::string Where;  // empty: every record considered
    // The records considered, in this order; none: every record.
    std::optional<std::vector<int32_t>> Records;
    bool IncludeDeleted = false;
    ExpressionLimits Limits;
};

struct UpdateChange {
    int32_t Record = 0;
    int Field = 0;                 // list position of the field
    std::string OldText, NewText;  // as the grid shows the cell before and after
    bool operator==(const UpdateChange &) const = default;
};

struct UpdateRefusal {
    int32_t Record = 0;
    std::string Field;  // as shown; empty for the where expression
    std::string Reason;
    bool operator==(const UpdateRefusal &) const = default;
};

// The refusals a plan lists; more are counted, not kept.
inline constexpr size_t MaxListedUpdateRefusals = 1000;

struct UpdatePlan {
    std::string Table;                    // as shown
    std::vector<std::string> FieldNames;  // the table's fields, as shown
    uint64_t Records = 0;                 // records the where expression picked
    uint64_t UnchangedCells = 0;          // cells that already showed their new value
    std::vector<UpdateChange> Changes;
    std::vector<UpdateRefusal> Refusals;  // the first MaxListedUpdateRefusals
    uint64_t RefusalCount = 0;            // all of them
    // An expression ran out of its budget or memory: no later record was
    // evaluated.
    bool Stopped = false;

    bool Refused() const { return RefusalCount > 0; }
    bool operator==(const UpdatePlan &) const = default;
};

struct UpdateOutcome {
    UpdatePlan Plan;
    bool Written = false;  // a change was written into the session
    bool Saved = false;    // and the file saved
};

// What the update would do, against the file as Database holds it; nothing
// is written. Raises ActionError when the table, a field or a record does
// not exist, a field is assigned twice, an expression cannot be read, or
// this build evaluates no expressions.
UpdatePlan PlanUpdate(const Session &Database, const UpdateRequest &Request, const std::string &Separator);

// Plans, and when nothing is refused writes every change and saves once.
// With Checked, raises ActionError unless the plan is exactly Checked (the
// file changed since it was previewed); a plan with refusals is returned
// unwritten. Raises ActionError, with nothing saved, when a value does not
// read back as checked or the file cannot be saved.
UpdateOutcome ApplyUpdate(Session &Database, const UpdateRequest &Request, const std::string &Separator,
                          const UpdatePlan *Checked = nullptr);

// The same without the save, for a session held across many actions and
// saved at its end.
UpdateOutcome WriteUpdate(Session &Database, const UpdateRequest &Request, const std::string &Separator);

// The records of Request.Table (of Request.Records when given; live ones
// unless Request.IncludeDeleted) for which Request.Where holds, in order;
// Request.Set is ignored. Raises ActionError as PlanUpdate does, and with
// the refusal's line when the where expression fails for a record.
std::vector<int32_t> RecordsWhere(const Session &Database, const UpdateRequest &Request, const std::string &Separator);

}  // namespace zebtable
