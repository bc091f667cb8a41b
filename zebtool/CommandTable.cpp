// What each command takes and what its help says.
#include "Commands.h"

namespace zebtool {

// Returns the table of every command, one entry per command, in the field order of Command: name,
// synopsis, one-line summary, full help, accepted options, the least and the most positional
// arguments, and the function that runs it. In every entry the two bounds are equal, so each
// command takes an exact count: info 1 (FILE), export 2 (FILE TABLE), set 5 (FILE TABLE FIELD
// RECORD VALUE), and schema 2 (the word "draft" and FILE). A value that an option takes is not
// positional, so "export F T --output out.csv" leaves two.
const std::vector<Command> &AllCommands() {
    // A function-local static is built once, on the first call, with initialisation that C++ makes
    // thread-safe, and it lasts until the program ends. Each string_view views a string literal of
    // static storage, and adjacent literals, as in the synopses of import and update, join into
    // one. In the option lists, {"json"} is a flag, because TakesValue and Repeatable default to
    // false. {"format", true} takes a value, given as "--format=xls" or "--format xls". {"set",
    // true, true} is the only repeatable spec, so only update's --set may be given twice; its
    // values are read back in order with Values. No list names help or version, because Arguments
    // accepts them for every command.
    static const std::vector<Command> commands = {
        {"info",
         "info FILE [--json]",
         "the file's layout and size, and its tables with their counts",
         "Prints the file's layout (CRC or sum) and size, and for each table its name, number of fields,\n"
         "records in use, capacity (record slots), deleted records and the first deleted record that an\n"
         "added record reuses (\"-\" when none).\n"
         "A file with no table that the check finds fault with is no database: status 1, with the\n"
         "check's first line.\n"
         "  --json   the same as one JSON object",
         {{"json"}},
         1,
         1,
         RunInfo},
        {"fields",
         "fields FILE TABLE [--json]",
         "the fields of a table: index, name, type, bit offset, bit count",
         "Prints each field of the table: its index, name, type, the bit offset of its value in a record\n"
         "and its width in bits.\n"
         "  --json   the same as a JSON array",
         {{"json"}},
         2,
         2,
         RunFields},
        {"export",
         "export FILE TABLE [--format csv|tsv|json|xls] [--output PATH] [--labels [--schema S]]",
         "a table as CSV, TSV, JSON or an Excel 97-2003 workbook",
         "Writes every record in use of the table, deleted ones included, with the texts the editor's\n"
         "grid shows: a header row of \"REC #\" and the field names, then one row per record. Floats use\n"
         "the full stop as decimal separator; strings are UTF-8, those with control characters in the\n"
         "$-hex form. JSON is an array of objects with the record number, a deleted flag and the values,\n"
         "numbers as numbers. In a workbook the record numbers and the number fields' values are number\n"
         "cells, which a spreadsheet computes with (a float as the grid shows it, to 15 digits; one that\n"
         "is no number, and a whole number beyond 2^53, as text), the rest text cells.\n"
         "  --format F    csv (the default), tsv, json or xls; without it, the extension of --output\n"
         "                names the format when it is one of these\n"
         "  --output P    write to the file P (replaced only when complete) instead of standard output;\n"
         "                a workbook without --output goes beside FILE, named after the table\n"
         "                (TABLE.xls, as the editor's export names it)\n"
         "  --labels      write the schema's labels in place of the numbers they stand for: an enum\n"
         "                value's label, a reference's target's \"show\" text (csv, tsv, json)\n"
         "  --schema S    the schema file for --labels; without it, FILE.schema.json",
         {{"format", true}, {"output", true}, {"labels"}, {"schema", true}},
         2,
         2,
         RunExport},
        {"import",
         "import FILE TABLE DATA [--key FIELD] [--add] [--dry-run] [--format csv|tsv|xls] [--list] [--labels [--schema "
         "S]] [--force]",
         "values from CSV, TSV or a workbook into a table, all or nothing",
         "Reads DATA (CSV, TSV or an Excel 97-2003 workbook, told by its extension or --format; - reads\n"
         "standard input, with --format; a\n"
         "workbook's number cells as their numbers, whole ones without \".0\"): a\n"
         "header row naming \"REC #\" and any of the table's fields, then rows of values. Each row is\n"
         "matched to a record by its \"REC #\", or by the value of the key field. Every value that\n"
         "differs from what the record holds is checked by the editor's rules. When any value is\n"
         "refused, or a row matches no record, or two rows match one, nothing is written: every\n"
         "refusal is listed with its line, column, value and reason, and the status is 1. Otherwise\n"
         "every change is written and the file saved once (not at all when nothing changed).\n"
         "  --key FIELD   match rows by this field's value instead of \"REC #\"\n"
         "  --add         add rows that match no record as new records\n"
         "  --dry-run     report what would change; write nothing\n"
         "  --format F    csv, tsv or xls, whatever the extension of DATA\n"
         "  --list        list every changed cell with its old and new text\n"
         "  --labels      take the schema's labels (as export --labels writes them) for the values\n"
         "                they name, where a label names exactly one value\n"
         "  --schema S    the schema file for --labels; without it, FILE.schema.json\n"
         "  --force       write into a file that the check finds damaged (see below)",
         {{"key", true}, {"add"}, {"dry-run"}, {"format", true}, {"list"}, {"labels"}, {"schema", true}, {"force"}},
         3,
         3,
         RunImport},
        {"update",
         "update FILE TABLE --set FIELD=EXPR [--set ...] [--where EXPR] [--dry-run] [--list] [--include-deleted] "
         "[--force]",
         "fields set by expression over a table's records, all or nothing",
         "Sets each FIELD of every live record (or of those for which the --where expression is neither\n"
         "nil nor false) to the value of its expression, a Lua expression over the record: its fields\n"
         "by name (numbers as numbers, strings as the texts the grid shows), REC the record's number,\n"
         "and string, math, table, utf8 and round(x). ATK * 2, math.floor(PRIC / 5 + 0.5) * 5,\n"
         "CLS == 3 and 50 or HP, NAME:upper(). Every expression sees the record as it was. A result is\n"
         "checked as the editor checks a typed value: into an integer field only a whole number, into a\n"
         "string field only a string. When any result is refused (or an expression fails, loops past\n"
         "its budget or takes too much memory), every refusal is listed with its record, field and\n"
         "reason, nothing is written and the status is 1. Otherwise every change is written and the\n"
         "file saved once (not at all when nothing changed).\n"
         "  --set F=E          set field F to expression E (more than once for several fields)\n"
         "  --where E          only the records for which E holds\n"
         "  --dry-run          report what would change; write nothing\n"
         "  --list             list every changed cell with its old and new text\n"
         "  --include-deleted  deleted records too\n"
         "  --force            write into a file that the check finds damaged (see below)",
         {{"set", true, true}, {"where", true}, {"dry-run"}, {"list"}, {"include-deleted"}, {"force"}},
         2,
         2,
         RunUpdate},
        {"get",
         "get FILE TABLE FIELD RECORD",
         "the text of one cell, as the grid shows it",
         "Prints the text of the field in the record, as the editor's grid shows it.",
         {},
         4,
         4,
         RunGet},
        {"set",
         "set FILE TABLE FIELD RECORD VALUE [--force]",
         "one cell, checked as the editor checks a typed value",
         "Writes VALUE into the field of the record, as if typed into the cell in the editor: integers\n"
         "in decimal or hex ($FF, 0xFF, xFF), floats with the full stop, strings as text or $ and hex\n"
         "digits ($00 for the empty string). A value the field cannot hold, or an unfinished one (\"-\",\n"
         "\"$\"), is refused with the reason, status 1, and the file is not touched. The file is saved\n"
         "only when the value changed.\n"
         "  --force   write into a file that the check finds damaged (see below)",
         {{"force"}},
         5,
         5,
         RunSet},
        {"find",
         "find FILE TABLE FIELD VALUE",
         "the live records whose integer field holds a value",
         "Prints the number of each live record whose field holds VALUE, one per line, through the\n"
         "library's lookup. The field must be an integer field; VALUE is typed as a cell takes it\n"
         "(decimal or hex).",
         {},
         4,
         4,
         RunFind},
        {"add",
         "add FILE TABLE [--count N] [--force]",
         "new all-zero records",
         "Adds a live, all-zero record (N of them with --count), reusing deleted records and spare\n"
         "slots first, then growing the table, and saves once. Prints the number of each new record.\n"
         "When the table cannot take them all, nothing is saved and the status is 1.\n"
         "  --count N   add N records\n"
         "  --force     write into a file that the check finds damaged (see below)",
         {{"count", true}, {"force"}},
         2,
         2,
         RunAdd},
        {"remove",
         "remove FILE TABLE RECORD [--force]",
         "remove a record; later records move down",
         "Removes the record from the table; every later record moves down by one number.\n"
         "  --force   write into a file that the check finds damaged (see below)",
         {{"force"}},
         3,
         3,
         RunRemove},
        {"delete",
         "delete FILE TABLE RECORD [--force]",
         "mark a record deleted",
         "Marks the record deleted: it keeps its slot and values until an added record reuses it or the\n"
         "database is compacted.\n"
         "  --force   write into a file that the check finds damaged (see below)",
         {{"force"}},
         3,
         3,
         RunDelete},
        {"undelete",
         "undelete FILE TABLE RECORD [--force]",
         "mark a deleted record live again",
         "Marks a deleted record live again, with the values it kept.\n"
         "  --force   write into a file that the check finds damaged (see below)",
         {{"force"}},
         3,
         3,
         RunUndelete},
        {"compact",
         "compact FILE [--force]",
         "remove every deleted record of every table",
         "Removes every deleted record of every table; later records move down. Prints what each table\n"
         "lost.\n"
         "  --force   write into a file that the check finds damaged (see below)",
         {{"force"}},
         1,
         1,
         RunCompact},
        {"check",
         "check FILE [--schema S]",
         "\"ok\", or one line per problem of the file",
         "Checks the file's check words, counts, offsets and records and prints \"ok\", or one line per\n"
         "problem naming where it is (table, record, field) and what was expected and found. Then, with\n"
         "a schema (docs/schema.md), the values of live records that are none of their enum's values\n"
         "and references that reach no live record, by table, record and field. Status 1 when problems\n"
         "were found. What the schema names that the file lacks is said once on standard error.\n"
         "  --schema S   the schema file; without it, FILE.schema.json when there is one",
         {{"schema", true}},
         1,
         1,
         RunCheck},
        {"diff",
         "diff FILE_A FILE_B [--table T] [--summary] [--format text|csv|json|patch] [--key FIELD]",
         "what changed from one file to another",
         "Compares FILE_B with FILE_A as the grid shows them: tables added and removed, fields added,\n"
         "removed or changed (type, bit offset, width), and records by number: the fields whose texts\n"
         "differ with the old and the new text, a changed deleted state, records in use in one file\n"
         "only. Status 1 when they differ.\n"
         "  --table T     compare this table only\n"
         "  --summary     counts per table instead of each difference\n"
         "  --format F    text (the default), csv, json, or patch: the changes as a patch that\n"
         "                `apply` makes (docs/patch-format.md)\n"
         "  --key FIELD   in a patch, name the records of tables with this field by its text\n"
         "Either file may be \"-\", standard input.",
         {{"table", true}, {"summary"}, {"format", true}, {"key", true}},
         2,
         2,
         RunDiff},
        {"apply",
         "apply FILE PATCH [--dry-run] [--list] [--force]",
         "a patch made by diff --format patch, all or nothing",
         "Applies the changes of PATCH (\"-\": standard input) to FILE. Every change is checked first:\n"
         "a cell must hold the patch's old text, a record named must exist, a new text must pass the\n"
         "editor's rules. Any change that fails is a conflict, listed with its patch line; then nothing\n"
         "is written and the status is 1. Otherwise every change is made and the file saved once.\n"
         "  --dry-run     check only; write nothing\n"
         "  --list        list every change with its patch line\n"
         "  --force       write into a file that the check finds damaged (see below)",
         {{"dry-run"}, {"list"}, {"force"}},
         2,
         2,
         RunApply},
        {"merge",
         "merge BASE OURS THEIRS --output OUT [--prefer ours|theirs]",
         "three-way merge of database files, field by field",
         "Combines the changes from BASE to OURS and from BASE to THEIRS: changes to different cells\n"
         "both land, the same change is made once, records added on both sides are all kept (theirs\n"
         "after ours). A cell changed to different texts is a conflict, listed with the three texts;\n"
         "with conflicts and no --prefer, OUT is not written and the status is 1. OUT starts as a copy\n"
         "of OURS (its layout) and is replaced only when complete, so OUT may be OURS. As a git merge\n"
         "driver: zebtool merge %O %A %B --output %A.\n"
         "  --output OUT  the merged file (\"-\": standard output)\n"
         "  --prefer S    resolve conflicts with ours' or theirs' text",
         {{"output", true}, {"prefer", true}},
         3,
         3,
         RunMerge},
        {"stats",
         "stats FILE TABLE [--field F] [--json]",
         "the profile of a table's columns",
         "Prints for each field of the table, over its live records: their number, the number of\n"
         "distinct values, the least and the greatest value and the mean (\"-\" for a field without\n"
         "numbers), the ten most frequent values with their counts, most frequent first, and the\n"
         "counts of a histogram of 20 equal bins from the least to the greatest value.\n"
         "  --field F   this field only\n"
         "  --json      the same as a JSON array of one object per field",
         {{"field", true}, {"json"}},
         2,
         2,
         RunStats},
        {"schema",
         "schema draft FILE [--output PATH]",
         "a first schema file made from the data",
         "Writes a schema (docs/schema.md) naming every table and field of FILE, for you to edit: a\n"
         "field with at most 16 distinct values over at least 50 live records gets an enum of them with\n"
         "empty labels; a field whose values all lie among the values of another table's field that is\n"
         "unique there, or else among another table's live record numbers, gets a reference to it; a\n"
         "field that holds one value in every live record says so in its description.\n"
         "  --output P   write to the file P, which must not exist yet, instead of standard output",
         {{"output", true}},
         2,
         2,
         RunSchema},
        {"dump",
         "dump FILE",
         "the whole file as stable text, for diff.textconv",
         "Prints the layout, then per table its counts, fields and one line per record (its number,\n"
         "live or deleted, and the cells' texts, tab-separated). The same file gives the same text.",
         {},
         1,
         1,
         RunDump},
    };
    // The vector is const and lives for the rest of the program, so the reference stays valid.
    // FindCommand can therefore return pointers into it, and a caller can keep them.
    return commands;
}

// Searches the 20 entries one by one, comparing the whole name exactly and with case: "dump" is
// found, while "Dump", "dum" and "dumps" are not, since there is no prefix matching or case
// folding. The names in the table are distinct, so the first match is the only one, and the order
// of the entries does not change the result.
const Command *FindCommand(std::string_view Name) {
    // Calling AllCommands here builds the table if no caller has done so yet, so FindCommand works
    // even as the first use of it.
    for (const Command &command : AllCommands())
        if (command.Name == Name) return &command;
    // An unknown name gives nullptr, the only sign of failure, so a caller must test the result
    // before it reaches Run or the help texts.
    return nullptr;
}

}  // namespace zebtool
