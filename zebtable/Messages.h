// The texts the front ends show or print. One place, so that the editor and
// the command-line tool say the same thing for the same event.
#pragma once

#include <string>
#include <string_view>

namespace zebtable::messages {

// A value the field cannot hold, typed into a cell.
inline constexpr std::string_view SizeError = "Size of Value is not correct.";
inline constexpr std::string_view ErrorCaption = "Error!";
inline constexpr std::string_view InformationCaption = "Information!";
inline constexpr std::string_view ConfirmCaption = "Confirm";
// The title of the column of record numbers: the grid's corner, and the first
// column of every exported table, by which an import finds the records.
inline constexpr std::string_view RecordColumnTitle = "REC #";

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
inline std::string NoSuchTable(std::string_view Table) { return "The database has no table " + std::string(Table) + "."; }
inline std::string NoSuchRecord(std::string_view Table, int Record) {
    return "Table " + std::string(Table) + " has no record " + std::to_string(Record) + ".";
}

}  // namespace zebtable::messages
