// The texts the front ends show or print. One place, so that the editor and
// the command-line tool say the same thing for the same event.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zebtable::messages {

// A value the field cannot hold, typed into a cell.
inline constexpr std::string_view SizeError = "Size of Value is not correct.";
// The captions of the message boxes.
inline constexpr std::string_view ErrorCaption = "Error!";
inline constexpr std::string_view InformationCaption = "Information!";
inline constexpr std::string_view ConfirmCaption = "Confirm";
inline constexpr std::string_view WarningCaption = "Warning";
// The title of the column of record numbers: the grid's corner, and the first
// column of every exported table, by which an import finds the records.
inline constexpr std::string_view RecordColumnTitle = "REC #";

// The last line of a list cut short: Count more lines were left out.
inline std::string MoreLines(uint64_t Count) { return "... and " + std::to_string(Count) + " more"; }
// The same of a check's problems.
inline std::string MoreProblems(uint64_t Count) { return MoreLines(Count) + " problems"; }

// A sentence about a file, ending with the reason when there is one.
inline std::string WithReason(std::string Sentence, std::string_view Reason) {
    return Sentence + (Reason.empty() ? "." : ": " + std::string(Reason) + ".");
}
inline std::string CannotOpen(std::string_view Path, std::string_view Reason = {}) {
    return WithReason("The database file " + std::string(Path) + " cannot be opened", Reason);
}
inline std::string CannotSave(std::string_view Path, std::string_view Reason) {
    return WithReason("The database could not be saved to " + std::string(Path), Reason);
}
// A writing command asked to change a file that the check finds damaged.
inline std::string DamagedFileRefused(std::string_view Path, int64_t Problems) {
    return "The database file " + std::string(Path) + " is damaged (the check found " + std::to_string(Problems) +
           (Problems == 1 ? " problem" : " problems") +
           "); nothing was written. A save would rewrite every check word and hide the damage: --force writes it "
           "all the same.";
}
inline std::string NoSuchTable(std::string_view Table) {
    return "The database has no table " + std::string(Table) + ".";
}
inline std::string NoSuchRecord(std::string_view Table, int Record) {
    return "Table " + std::string(Table) + " has no record " + std::to_string(Record) + ".";
}
// Field is the name or the index asked for.
inline std::string NoSuchField(std::string_view Table, std::string_view Field) {
    return "Table " + std::string(Table) + " has no field " + std::string(Field) + ".";
}

// A value that would change a record's deleted state through a field whose
// bits reach onto the record's deleted bit.
inline std::string DeletedBitWrite(std::string_view Table, std::string_view Field, int Record, bool Deleted) {
    return "Field " + std::string(Field) + " of table " + std::string(Table) + " holds the deleted bit of record " +
           std::to_string(Record) + ": this value would mark the record " + (Deleted ? "deleted" : "live") +
           ", so it was not written. Delete or undelete the record to change its state.";
}

// An add that found every slot of the table in use and the table at its
// largest, after Added of Wanted records were added (and not saved).
inline std::string TableCannotGrow(std::string_view Table, int Added = 0, int Wanted = 1) {
    return (Added == 0 ? "No record could be added to table " + std::string(Table)
                       : "Only " + std::to_string(Added) + " of " + std::to_string(Wanted) +
                             " records could be added to table " + std::string(Table)) +
           ": every slot is in use and the table cannot grow." + (Added == 0 ? "" : " Nothing was saved.");
}
inline std::string RecordNotRemoved(std::string_view Table, int Record) {
    return "Record #" + std::to_string(Record) + " of table " + std::string(Table) + " could not be removed.";
}
inline std::string RecordNotMarked(std::string_view Table, int Record, bool Deleted) {
    return "Record #" + std::to_string(Record) + " of table " + std::string(Table) + " could not be marked " +
           (Deleted ? "deleted." : "live.");
}

// A checked value that the field does not give back once written: Shown is
// the cell's text after the write, Typed the text checked.
inline std::string ReadsBack(std::string_view Shown, std::string_view Typed) {
    return "reads back " + std::string(Shown) + ", not " + std::string(Typed);
}
inline std::string FieldReadsBack(std::string_view Shown, std::string_view Typed) {
    return "the field " + ReadsBack(Shown, Typed);
}
// The same of one cell of a batch, which is then not saved.
inline std::string CellReadsBack(std::string_view Table, int Record, std::string_view Field, std::string_view Shown,
                                 std::string_view Typed) {
    return "Record " + std::to_string(Record) + ", field " + std::string(Field) + " of table " + std::string(Table) +
           " " + ReadsBack(Shown, Typed) + "; nothing was saved.";
}

// A column of numbers that the library would not read.
inline std::string ValuesNotRead(std::string_view Table, std::string_view Field, std::string_view Reason) {
    return WithReason(
        "The values of field " + std::string(Field) + " of table " + std::string(Table) + " could not be read", Reason);
}

// Expressions of bulk edits.
inline std::string ExpressionCannotStart(std::string_view Reason) {
    return WithReason("Expressions cannot be evaluated", Reason);
}
inline constexpr std::string_view ExpressionsUnavailable = "This build evaluates no expressions.";
inline std::string ExpressionUnreadable(std::string_view Expression, std::string_view Reason) {
    return WithReason("The expression \"" + std::string(Expression) + "\" cannot be read", Reason);
}
inline constexpr std::string_view ExpressionNotOne = "it is not one expression";
// The reasons of a record's refusal.
inline std::string ExpressionOverBudget(uint64_t Instructions) {
    return "the expression ran past its budget of " + std::to_string(Instructions) + " instructions";
}
inline std::string ExpressionOverMemory(uint64_t Bytes) {
    return "the expression needs more than " + std::to_string(Bytes >> 20) + " MB of memory";
}
inline std::string ExpressionAssigns(std::string_view Name) {
    return "an expression cannot assign to " + std::string(Name);
}
inline std::string ExpressionPatternTooCostly(std::string_view Function, std::string_view Pattern, size_t TextBytes) {
    return "the pattern \"" + std::string(Pattern) + "\" of " + std::string(Function) +
           " could take too long on a text of " + std::to_string(TextBytes) +
           " bytes; fewer repetitions (* + -) in a row, or an anchor (^), make it quick";
}

// Why a bulk edit refuses a record's result.
inline constexpr std::string_view UpdateNoValue = "no value: the expression gave nil";
inline constexpr std::string_view UpdateNaN = "not a number (NaN)";
inline std::string UpdateWrongType(std::string_view Given, bool ForText) {
    return "wrong type: " + std::string(Given) +
           (ForText ? " for a string field (tostring(x) makes a text)"
                    : " for a number field (tonumber(x) makes a number)");
}
inline std::string UpdateNotWhole(std::string_view Number) {
    return "not a whole number: " + std::string(Number) + " (round(x) or math.floor(x) makes one)";
}
inline std::string UpdateAssignedTwice(std::string_view Field) {
    return "The field " + std::string(Field) + " is set twice.";
}
inline constexpr std::string_view UpdateOvertaken =
    "The database changed since the edit was previewed; nothing was written. Preview it again.";

}  // namespace zebtable::messages
