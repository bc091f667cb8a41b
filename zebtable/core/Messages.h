// The texts the front ends show or print. One place, so that the editor and
// the command-line tool say the same thing for the same event.
#pragma once

#include <cstddef>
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
    // An empty Reason ends the sentence at once; otherwise the reason follows a colon, and the
    // period is added after it. For example WithReason("X cannot be read", "busy") gives "X cannot
    // be read: busy.".
    return Sentence + (Reason.empty() ? "." : ": " + std::string(Reason) + ".");
}
inline std::string CannotOpen(std::string_view Path, std::string_view Reason = {}) {
    // With the default empty Reason this is "The database file a.db cannot be opened.".
    return WithReason("The database file " + std::string(Path) + " cannot be opened", Reason);
}
inline std::string CannotSave(std::string_view Path, std::string_view Reason) {
    return WithReason("The database could not be saved to " + std::string(Path), Reason);
}
// A writing command asked to change a file that the check finds damaged.
inline std::string DamagedFileRefused(std::string_view Path, int64_t Problems) {
    // Only a count of exactly 1 takes the singular, so 0 reads "0 problems".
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
    // Deleted is the state the refused value would have set, so it names the word shown: "deleted"
    // or "live".
    return "Field " + std::string(Field) + " of table " + std::string(Table) + " holds the deleted bit of record " +
           std::to_string(Record) + ": this value would mark the record " + (Deleted ? "deleted" : "live") +
           ", so it was not written. Delete or undelete the record to change its state.";
}

// An add that found every slot of the table in use and the table at its
// largest, after Added of Wanted records were added (and not saved).
inline constexpr std::string_view TableFull = "every slot is in use and the table cannot grow";
inline std::string TableCannotGrow(std::string_view Table, int Added = 0, int Wanted = 1) {
    // With Added 0, as in the default call, Wanted is not shown and no "Nothing was saved." is
    // added. With Added 3 and Wanted 5 it reads "Only 3 of 5 records could be added to table T:
    // every slot is in use and the table cannot grow. Nothing was saved.".
    return (Added == 0 ? "No record could be added to table " + std::string(Table)
                       : "Only " + std::to_string(Added) + " of " + std::to_string(Wanted) +
                             " records could be added to table " + std::string(Table)) +
           ": " + std::string(TableFull) + "." + (Added == 0 ? "" : " Nothing was saved.");
}
// The same as the reason an import refuses a row to add.
inline std::string NoRecordAddedTo(std::string_view Table) {
    // Lowercase and without a final period, as a reason placed into a longer report. It reuses
    // TableFull so the wording matches TableCannotGrow.
    return "no record could be added to table " + std::string(Table) + ": " + std::string(TableFull);
}
inline std::string RecordNotRemoved(std::string_view Table, int Record) {
    return "Record " + std::to_string(Record) + " of table " + std::string(Table) + " could not be removed.";
}
inline std::string RecordNotMarked(std::string_view Table, int Record, bool Deleted) {
    // Deleted picks the target state, and the chosen word carries the sentence's period.
    return "Record " + std::to_string(Record) + " of table " + std::string(Table) + " could not be marked " +
           (Deleted ? "deleted." : "live.");
}
inline std::string RecordUnreadable(std::string_view Table, int Record, std::string_view Reason) {
    // Built on WithReason, so an empty Reason ends at "cannot be read.".
    return WithReason("Record " + std::to_string(Record) + " of table " + std::string(Table) + " cannot be read",
                      Reason);
}
// An add that gave another record than the one a patch names.
inline std::string RecordNotAdded(std::string_view Table, int Record) {
    return "No record " + std::to_string(Record) + " could be added to table " + std::string(Table) + ".";
}
inline constexpr std::string_view NoRecordsToAdd = "At least one record must be added.";
inline std::string NotCompacted(std::string_view Path) {
    return "The database " + std::string(Path) + " could not be compacted.";
}
inline std::string NotChecked(std::string_view Path) {
    return "The database " + std::string(Path) + " could not be checked.";
}
inline std::string OpenedReadOnly(std::string_view Path) {
    return "The database " + std::string(Path) + " was opened read-only; nothing can be written.";
}
inline std::string TableNotRead(std::string_view Table) {
    return "Table " + std::string(Table) + " could not be read; nothing was saved.";
}
inline std::string NoTableAt(int Position) {
    return "The database has no table at position " + std::to_string(Position) + ".";
}
inline std::string TableTooLarge(std::string_view Table, size_t Fields, int Records, size_t MemoryLimit) {
    // MemoryLimit is in bytes and is shown in whole MB, cut down by the shift. For example 1.5 MB
    // shows as 1, and anything under 1 MB as 0.
    return "Table " + std::string(Table) + " is too large to be shown: its " + std::to_string(Fields) + " fields x " +
           std::to_string(Records) + " records would take more than " + std::to_string(MemoryLimit >> 20) + " MB.";
}

// A checked value that the field does not give back once written: Shown is
// the cell's text after the write, Typed the text checked.
inline std::string ReadsBack(std::string_view Shown, std::string_view Typed) {
    // Lowercase and without a period, so FieldReadsBack and CellReadsBack can build on it. For
    // example ("12", "12.5") gives "reads back 12, not 12.5".
    return "reads back " + std::string(Shown) + ", not " + std::string(Typed);
}
inline std::string FieldReadsBack(std::string_view Shown, std::string_view Typed) {
    return "the field " + ReadsBack(Shown, Typed);
}
// The same of one cell of a batch, which is then not saved.
inline std::string CellReadsBack(std::string_view Table, int Record, std::string_view Field, std::string_view Shown,
                                 std::string_view Typed) {
    // For example ("UNIT", 3, "HP", "12", "12.5") gives "Record 3, field HP of table UNIT reads
    // back 12, not 12.5; nothing was saved.".
    return "Record " + std::to_string(Record) + ", field " + std::string(Field) + " of table " + std::string(Table) +
           " " + ReadsBack(Shown, Typed) + "; nothing was saved.";
}

// A column of numbers or texts that the library would not read.
inline std::string ValuesNotRead(std::string_view Table, std::string_view Field, std::string_view Reason) {
    // Through WithReason, so the reason, when given, follows a colon and ends with a period.
    return WithReason(
        "The values of field " + std::string(Field) + " of table " + std::string(Table) + " could not be read", Reason);
}

// Expressions of bulk edits.
inline std::string ExpressionCannotStart(std::string_view Reason) {
    return WithReason("Expressions cannot be evaluated", Reason);
}
inline constexpr std::string_view ExpressionsUnavailable = "This build evaluates no expressions.";
inline std::string ExpressionUnreadable(std::string_view Expression, std::string_view Reason) {
    // The expression is placed between double quotes just as it was given.
    return WithReason("The expression \"" + std::string(Expression) + "\" cannot be read", Reason);
}
// Lowercase and without a period, which fits it as the Reason of ExpressionUnreadable; WithReason
// adds the period.
inline constexpr std::string_view ExpressionNotOne = "it is not one expression";
// The reasons of a record's refusal.
inline std::string ExpressionOverBudget(uint64_t Instructions) {
    // Lowercase reasons like this one and those below carry no period of their own.
    return "the expression ran past its budget of " + std::to_string(Instructions) + " instructions";
}
inline std::string ExpressionOverMemory(uint64_t Bytes) {
    // Bytes are shown in whole MB, cut down by the shift.
    return "the expression needs more than " + std::to_string(Bytes >> 20) + " MB of memory";
}
inline std::string ExpressionAssigns(std::string_view Name) {
    return "an expression cannot assign to " + std::string(Name);
}
inline std::string ExpressionPatternTooCostly(std::string_view Function, std::string_view Pattern, size_t TextBytes) {
    // The three characters in the parentheses are the repetition marks the hint names, listed as
    // written.
    return "the pattern \"" + std::string(Pattern) + "\" of " + std::string(Function) +
           " could take too long on a text of " + std::to_string(TextBytes) +
           " bytes; fewer repetitions (* + -) in a row, or an anchor (^), make it quick";
}

// Why a bulk edit refuses a record's result.
inline constexpr std::string_view UpdateNoValue = "no value: the expression gave nil";
inline constexpr std::string_view UpdateNaN = "not a number (NaN)";
inline std::string UpdateWrongType(std::string_view Given, bool ForText) {
    // ForText picks the hint: true names the string field and tostring, false the number field and
    // tonumber.
    return "wrong type: " + std::string(Given) +
           (ForText ? " for a string field (tostring(x) makes a text)"
                    : " for a number field (tonumber(x) makes a number)");
}
inline std::string UpdateNotWhole(std::string_view Number) {
    // Number is the text of the value as it is to be shown, not a number converted here.
    return "not a whole number: " + std::string(Number) + " (round(x) or math.floor(x) makes one)";
}
inline std::string UpdateAssignedTwice(std::string_view Field) {
    return "The field " + std::string(Field) + " is set twice.";
}
inline constexpr std::string_view UpdateOvertaken =
    "The database changed since the edit was previewed; nothing was written. Preview it again.";

// Lookups of records by value.
inline std::string FieldOfTable(std::string_view Field, std::string_view Table) {
    // Gives the Where text that the lookup messages below take. For example
    // LookupTooWide(FieldOfTable("HP", "UNIT"), 32, 64) gives "The lookup takes integer fields of
    // up to 32 bits; field HP of table UNIT has 64.".
    return "field " + std::string(Field) + " of table " + std::string(Table);
}
inline std::string LookupNotInteger(std::string_view Where, bool Text) {
    // Text true names strings, false names floats; the chosen word carries the period.
    return "Records are looked up by integer fields only; " + std::string(Where) + " holds " +
           (Text ? "strings." : "floats.");
}
inline std::string LookupTooWide(std::string_view Where, int MaxBits, int Bits) {
    return "The lookup takes integer fields of up to " + std::to_string(MaxBits) + " bits; " + std::string(Where) +
           " has " + std::to_string(Bits) + ".";
}
inline std::string NotAValueOf(std::string_view Text, std::string_view Where, std::string_view Reason) {
    // Text is quoted, and Reason is followed by the sentence's period.
    return "\"" + std::string(Text) + "\" is not a value of " + std::string(Where) + ": " + std::string(Reason) + ".";
}
inline std::string LookupNegativeValue(std::string_view Value) {
    return "The lookup takes values of 0 or more, not " + std::string(Value) + ".";
}
inline std::string LookupNegativeRecord(std::string_view Where, int Record) {
    // Record is the first record whose value is negative, shown as a number.
    return "The lookup cannot index " + std::string(Where) + ": record " + std::to_string(Record) +
           " holds a negative value, which its index has no place for.";
}

// Schema files. Origin:Line:Column: What, for a place in a schema's text.
inline std::string SchemaProblem(std::string_view Origin, uint64_t Line, uint64_t Column, std::string_view What) {
    // For example ("units.schema", 4, 7, "unknown type") gives "units.schema:4:7: unknown type",
    // with no period added.
    return std::string(Origin) + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + std::string(What);
}
inline std::string SchemaUnreadable(std::string_view Path, std::string_view Reason) {
    return WithReason("The schema file " + std::string(Path) + " cannot be read", Reason);
}
inline std::string SchemaTooLarge(std::string_view Path, uint64_t MaxBytes) {
    // MaxBytes is shown in whole MB, cut down by the shift.
    return "The schema file " + std::string(Path) + " is larger than " + std::to_string(MaxBytes >> 20) + " MB.";
}

// The undo history.
inline constexpr std::string_view NothingToUndo = "There is nothing to undo or redo.";
inline std::string ChangedOutside(std::string_view Path) {
    // One sentence telling the user the file was left unchanged, with the reason folded in.
    return "The database file " + std::string(Path) +
           " was changed by another program since the editor last wrote it; undo and redo would overwrite that "
           "change, so the file was left as it is.";
}

// Comparisons, patches and merges.
inline std::string CannotCompare(std::string_view Reason) {
    // No period is added, so the Reason must end the sentence itself.
    return "The databases cannot be compared: " + std::string(Reason);
}
inline std::string NeitherHasTable(std::string_view Table) {
    return "Neither database has a table " + std::string(Table) + ".";
}
inline std::string ChangedWhileCompared(std::string_view Path) {
    // Names the changed file by Path; FirstChangedWhileCompared below is the form without a path.
    return "The file " + std::string(Path) + " changed while it was compared; compare again.";
}
inline constexpr std::string_view FirstChangedWhileCompared = "The first file changed while it was compared.";
inline std::string OtherFieldsIn(std::string_view Table, std::string_view Path) {
    // Tells the user that a copy between tables whose fields differ moves values only.
    return "Table " + std::string(Table) + " has other fields in " + std::string(Path) + "; only values are copied.";
}
inline std::string PatchCannotOpen(std::string_view Path) {
    return "The patch " + std::string(Path) + " cannot be opened.";
}
inline std::string PatchUnreadable(std::string_view Name) {
    return "The patch " + std::string(Name) + " cannot be read.";
}
inline std::string PatchLineUnreadable(std::string_view Name, size_t Line, std::string_view What) {
    return "The patch " + std::string(Name) + " cannot be read: line " + std::to_string(Line) + ": " +
           std::string(What) + ".";
}
inline std::string KeyNamesTwo(int First, int Second, std::string_view Table, std::string_view Path,
                               std::string_view Key, std::string_view Text) {
    // First and Second are the two record numbers found holding the same key. Key names the field
    // and Text its value, set side by side, as in "... both hold ID 7; ...".
    return "Records " + std::to_string(First) + " and " + std::to_string(Second) + " of table " + std::string(Table) +
           " in " + std::string(Path) + " both hold " + std::string(Key) + " " + std::string(Text) +
           "; the key field must name each record once.";
}
inline std::string TableOnlyIn(std::string_view Table, bool InFirst) {
    // InFirst names which of the two compared files holds the table.
    return "Table " + std::string(Table) + " is only in the " + (InFirst ? "first" : "second") +
           " file; a patch carries values, not tables.";
}
inline std::string FieldsDiffer(std::string_view Table, std::string_view Field) {
    // Field is the field where the tables were found to differ.
    return "The fields of table " + std::string(Table) + " differ (field " + std::string(Field) +
           "); a patch carries values, not fields.";
}
inline std::string DatabaseFileUnreadable(std::string_view Path) {
    return "The database file " + std::string(Path) + " cannot be read.";
}
inline std::string MergeNotWritten(std::string_view Path, std::string_view Reason) {
    // No period is added after Reason.
    return "The merge could not be written to " + std::string(Path) + ": " + std::string(Reason);
}
inline std::string NoMergeDraft(std::string_view Reason) {
    // Through WithReason, so an empty Reason gives just the sentence and its period.
    return WithReason("No temporary file for the merge can be made", Reason);
}

// Data files, imports and exports.
inline std::string DataFileCannotOpen(std::string_view Path, std::string_view Reason = {}) {
    // As with CannotOpen, the Reason may be left out.
    return WithReason("The data file " + std::string(Path) + " cannot be opened", Reason);
}
inline std::string DataFileInvalid(std::string_view Path, std::string_view Format, std::string_view Reason) {
    // Format is the format's name, such as CSV, and the period comes after the Reason.
    return "The data file " + std::string(Path) + " is not valid " + std::string(Format) + ": " + std::string(Reason) +
           ".";
}
inline std::string WorkbookUnreadable(std::string_view Path, std::string_view Reason) {
    // No period is added after Reason.
    return "The workbook " + std::string(Path) + " cannot be read: " + std::string(Reason);
}
inline std::string FormatUnknown(std::string_view Path) {
    // Only text: it lists the extensions by which a format is known, so it must agree with the
    // code that tells them apart.
    return "Cannot tell the format of " + std::string(Path) +
           " from its name: use the extension .csv for CSV, .tsv, .tab or .txt for tab-separated text or .xls for a "
           "workbook, or name the format.";
}
inline constexpr std::string_view WorkbookReadUnavailable =
    "Excel workbooks (.xls) cannot be read by this build; import CSV or TSV instead.";
inline constexpr std::string_view WorkbookWriteUnavailable =
    "Excel workbooks (.xls) cannot be written by this build; export as CSV, TSV or JSON instead.";
inline std::string DataFileEmpty(std::string_view Path) {
    // An empty data file has no header row, so no column can be matched.
    return "The data file " + std::string(Path) + " is empty: it has no header row.";
}
// Title is quoted as the data file's titles are.
inline std::string DataFileTwoColumns(std::string_view Path, std::string_view Title) {
    return "The data file " + std::string(Path) + " has two columns " + std::string(Title) + ".";
}
inline std::string DataFileUnknownColumns(std::string_view Path, size_t Count, std::string_view Table,
                                          std::string_view List) {
    // A Count of exactly 1 takes the singular wording; List is placed as given, already joined.
    return "The data file " + std::string(Path) + " has " +
           (Count == 1 ? "a column that is no field" : "columns that are no fields") + " of table " +
           std::string(Table) + ": " + std::string(List) + ".";
}
inline std::string DataFileNoKeyColumn(std::string_view Path, std::string_view Key) {
    return "The data file " + std::string(Path) + " has no column " + std::string(Key) + ", the key field.";
}
inline std::string DataFileNoRecordColumn(std::string_view Path, std::string_view Title) {
    // Title is the column sought, such as RecordColumnTitle; the sentence points the user to a key
    // field instead.
    return "The data file " + std::string(Path) + " has no column " + std::string(Title) +
           " to match its rows to records by; match them by a key field instead.";
}
inline constexpr std::string_view ImportOvertaken =
    "The database or the data file changed since the import was checked; nothing was written. Check the import "
    "again.";
inline std::string TableNotExported(std::string_view Table, std::string_view Path, std::string_view Reason) {
    // No period is added after Reason.
    return "The table " + std::string(Table) + " could not be saved to " + std::string(Path) + ": " +
           std::string(Reason);
}
inline std::string CannotWrite(std::string_view Path, std::string_view Reason) {
    // No period is added after Reason.
    return "The file " + std::string(Path) + " cannot be written: " + std::string(Reason);
}

// The last line of a report of refusals, when nothing was written; Stopped:
// the records after the last one listed were not looked at.
inline std::string NothingWritten(uint64_t Refusals, bool Stopped = false) {
    // Only exactly 1 takes "refusal". Stopped swaps the period for a note. For example (2, true)
    // gives "Nothing was written: 2 refusals; the records after the last one listed were not
    // evaluated.".
    return "Nothing was written: " + std::to_string(Refusals) + (Refusals == 1 ? " refusal" : " refusals") +
           (Stopped ? "; the records after the last one listed were not evaluated." : ".");
}

// Why a cell of a batch is refused before the input rules see it.
inline constexpr std::string_view NoSuchFieldReason = "no such field";
inline constexpr std::string_view NoSuchRecordReason = "no such record";

// Why a paste is refused.
inline std::string ClipboardNoTable(std::string_view Reason) {
    // The Reason is placed after a colon, with no period added.
    return "The clipboard holds no table: " + std::string(Reason);
}
inline std::string PastePastEnd(size_t Rows, size_t Width, bool PastRow) {
    // PastRow names which end was passed. For example (3, 4, true) gives "Nothing was pasted: 3
    // rows of 4 cells from here reach past the table's last row.".
    return "Nothing was pasted: " + std::to_string(Rows) + " rows of " + std::to_string(Width) +
           " cells from here reach past the table's last " + (PastRow ? "row" : "field") + ".";
}

// Why a change of a patch conflicts with the file. Where is "on line 4
// already" or "by another change already" (PatchWhere).
inline std::string PatchWhere(size_t Line) {
    // A Line of 0 means the conflicting change has no line of its own.
    return Line ? "on line " + std::to_string(Line) + " already" : "by another change already";
}
inline constexpr std::string_view PatchNoSuchTable = "the file has no such table";
// This and the texts below are lowercase clauses, joined with the Where of PatchWhere or with
// PatchShown texts.
inline std::string PatchNoSuchField(std::string_view Field) { return "the table has no field " + std::string(Field); }
inline std::string PatchRecordCount(int Records) { return "the table has " + std::to_string(Records) + " records"; }
inline std::string PatchNoKeyHolder(std::string_view Key, std::string_view Text) {
    // Key names the key field and Text its value, side by side.
    return "no record holds " + std::string(Key) + " " + std::string(Text);
}
inline std::string PatchTwoKeyHolders(std::string_view Key, std::string_view Text) {
    return "two records hold " + std::string(Key) + " " + std::string(Text);
}
inline std::string PatchRecordRemoved(std::string_view Where) { return "the record is removed " + std::string(Where); }
inline std::string PatchCellGiven(std::string_view Text, std::string_view Where) {
    // Text may be passed through PatchShown first, so an empty value reads "an empty text".
    return "the cell is given " + std::string(Text) + " " + std::string(Where);
}
inline std::string PatchFileHolds(std::string_view Text) { return "the file holds " + std::string(Text); }
// Prefixes a reason with "refused: " so it can stand as the result of one change.
inline std::string PatchRefused(std::string_view Reason) { return "refused: " + std::string(Reason); }
inline std::string PatchStateChanged(std::string_view Where) {
    return "the record's state is changed " + std::string(Where);
}
inline std::string PatchStateAlready(bool Deleted) {
    // Deleted is the state the record already has.
    return std::string("the record is ") + (Deleted ? "deleted" : "live") + " already";
}
inline std::string PatchRecordChanged(std::string_view Where) { return "the record is changed " + std::string(Where); }
inline std::string PatchAddedWouldBe(int Record) {
    // Record is the number the add would have given, not the one the patch names.
    return "the record added would be record " + std::to_string(Record);
}
inline std::string PatchFieldGiven(std::string_view Where) { return "the field is given " + std::string(Where); }
// A cell's text in a conflict: the empty text named.
inline std::string PatchShown(std::string_view Text) { return Text.empty() ? "an empty text" : std::string(Text); }

// Why an import refuses a row or a value.
inline constexpr std::string_view ImportNotRecordNumber = "not a record number";
// This is for a row with no record number at all; ImportNotRecordNumber above is for a value that
// does not read as one.
inline constexpr std::string_view ImportNoRecordNumber = "no record number";
inline std::string ImportNoSuchRecord(std::string_view Table, std::string_view Record) {
    // Record is a text here, since the value read from the data file is shown as it was given.
    return "table " + std::string(Table) + " has no record " + std::string(Record);
}
inline std::string ImportKeyHeldTwice(std::string_view Table) {
    return "more than one record of table " + std::string(Table) + " holds this key";
}
inline std::string ImportKeyHeldByNone(std::string_view Table) {
    return "no record of table " + std::string(Table) + " holds this key";
}
// Line is the other line of the data file that adds a record with the same key.
inline std::string ImportKeyAddedTwice(uint64_t Line) { return "line " + std::to_string(Line) + " adds this key too"; }
inline std::string ImportRowWidth(size_t Fields, size_t Columns) {
    // Only Fields switches between singular and plural. For example (3, 5) gives "the row has 3
    // fields; the header has 5".
    return "the row has " + std::to_string(Fields) + (Fields == 1 ? " field" : " fields") + "; the header has " +
           std::to_string(Columns);
}
inline std::string ImportUntitledValue(size_t Column) {
    // Column is shown as a number.
    return "a value in column " + std::to_string(Column) + ", which has no title";
}
inline std::string ImportRecordMatchedTwice(int Record, uint64_t Line) {
    // Line is the other line of the data file that matched the same record.
    return "record " + std::to_string(Record) + " is matched by line " + std::to_string(Line) + " too";
}
inline std::string ImportSharedName(int Field, int Owner) {
    // Field and Owner are both field indexes; the import writes the value under that name to
    // Owner.
    return "field " + std::to_string(Field) + " shares its name with field " + std::to_string(Owner) +
           ", which is the one written by that name";
}
inline std::string ImportDeletedSlotTaken(int Record, uint64_t Line) {
    // Line is the data file line whose added record reuses the deleted record's slot.
    return "record " + std::to_string(Record) + " is deleted, and the record added for line " + std::to_string(Line) +
           " takes its slot";
}

// "table UNIT, record 3, field HP", the place of a cell that a refusal or a
// problem names.
inline std::string CellPlace(std::string_view Table, int Record, std::string_view Field) {
    // Its result fits the Place parameter of NotAnEnumValue and RefersToNothing.
    return "table " + std::string(Table) + ", record " + std::to_string(Record) + ", field " + std::string(Field);
}

// What a schema file says that the database does not bear out.
inline std::string SchemaTableMissing(std::string_view Table) {
    return "The schema names table " + std::string(Table) + ", which the file lacks.";
}
inline std::string SchemaFieldMissing(std::string_view Table, std::string_view Field) {
    // Table and Field name what the schema asks for and the file lacks.
    return "The schema names field " + std::string(Field) + " of table " + std::string(Table) +
           ", which the file lacks.";
}
inline std::string SchemaFlagBeyond(int Bit, std::string_view Table, std::string_view Field, uint32_t Bits) {
    // The place is written as Table.Field, and Bits is the field's width.
    return "The schema names flag bit " + std::to_string(Bit) + " of " + std::string(Table) + "." + std::string(Field) +
           ", which has " + std::to_string(Bits) + " bits.";
}
inline std::string SchemaReferenceTableMissing(std::string_view Table, std::string_view Field,
                                               std::string_view Target) {
    // Target is the table the reference names.
    return "The reference of " + std::string(Table) + "." + std::string(Field) + " names table " + std::string(Target) +
           ", which the file lacks.";
}
inline std::string SchemaReferenceFieldMissing(std::string_view Table, std::string_view Field, std::string_view Target,
                                               std::string_view TargetField) {
    // TargetField of table Target is what the reference names.
    return "The reference of " + std::string(Table) + "." + std::string(Field) + " names field " +
           std::string(TargetField) + " of table " + std::string(Target) + ", which the file lacks.";
}
// A value of a live record that its field's schema notes do not allow.
inline std::string NotAnEnumValue(std::string_view Place, std::string_view Text) {
    // For example (CellPlace("UNIT", 3, "HP"), "9") gives "table UNIT, record 3, field HP: 9 is
    // none of the enum's values".
    return std::string(Place) + ": " + std::string(Text) + " is none of the enum's values";
}
inline std::string RefersToNothing(std::string_view Place, std::string_view Text, std::string_view Table,
                                   std::string_view Field) {
    // An empty Field drops the " by ..." part; otherwise the text ends with "by" and the target
    // field's name. No period is added.
    return std::string(Place) + ": " + std::string(Text) + " refers to no live record of " + std::string(Table) +
           (Field.empty() ? "" : " by " + std::string(Field));
}

}  // namespace zebtable::messages
