// A schema file: the names, value labels and references that make a table
// of numbers readable, kept in a JSON file of its own beside a database
// (FILE.schema.json) or given by the user, since the database files carry no
// such metadata. docs/schema.md describes the format:
//
//   { "format": "zeb-schema", "version": 1,
//     "tables": { "UNIT": { "label": "Units", "description": "...",
//       "fields": { "CLS": { "label": "Class", "enum": { "0": "Archer" } },
//                   "FLAG": { "flags": { "0": "Flying" } },
//                   "WPN": { "reference": { "table": "ITEM", "field": "ID", "show": "NAME" } } } } } }
//
// Tables and fields are named as the front ends show names (NameText).
// Members this program does not know are skipped, so that a file written
// for a later version still reads. The file is untrusted: a malformed one
// raises ActionError with its line and column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zebtable {

class Session;

struct EnumEntry {
    int64_t Value = 0;
    std::string Label;
    bool operator==(const EnumEntry &) const = default;
};

struct FlagEntry {
    int Bit = 0;  // 0 is the field's lowest bit
    std::string Label;
    bool operator==(const FlagEntry &) const = default;
};

// A field whose values name a record of another table: its record number
// when Field is empty, otherwise the live record whose Field holds the value.
// Show names the target's field whose text stands for it (empty: none).
struct FieldReference {
    std::string Table, Field, Show;
    bool operator==(const FieldReference &) const = default;
};

struct FieldNotes {
    std::string Name;
    std::string Label, Description, Unit;
    std::optional<std::vector<EnumEntry>> Enum;  // in the order written
    std::vector<FlagEntry> Flags;
    std::optional<FieldReference> Reference;
    // The enum entry's label of Value; null when the field has no such entry.
    const std::string *EnumLabel(int64_t Value) const;
    bool operator==(const FieldNotes &) const = default;
};

struct TableNotes {
    std::string Name;
    std::string Label, Description;
    std::vector<FieldNotes> Fields;
    const FieldNotes *Field(std::string_view Name) const;
    bool operator==(const TableNotes &) const = default;
};

struct SchemaFile {
    std::vector<TableNotes> Tables;
    const TableNotes *Table(std::string_view Name) const;
    const FieldNotes *Field(std::string_view Table, std::string_view Field) const;
    bool operator==(const SchemaFile &) const = default;
};

// The largest schema file read: far more than any table's notes need.
inline constexpr size_t MaxSchemaFileBytes = size_t{16} << 20;

// Reads a schema from its text. Origin names it in messages. Raises
// ActionError "Origin:LINE:COLUMN: what is wrong" for a text that is not
// JSON or not a schema.
SchemaFile ParseSchema(std::string_view Text, const std::string &Origin);

// Reads the schema file at Path. Raises FileActionError when it cannot be
// read or is larger than MaxSchemaFileBytes, ActionError as ParseSchema.
SchemaFile ReadSchemaFile(const std::string &Path);

// Where the schema of the database at DatabasePath is looked for.
std::string SchemaPathBeside(const std::string &DatabasePath);

// The schema to use for the database at DatabasePath: the one at Given, or
// else the one beside the database if there is one; none otherwise. Raises
// as ReadSchemaFile.
std::optional<SchemaFile> FindSchema(const std::string &DatabasePath, const std::optional<std::string> &Given);

// The schema as JSON text, in the layout of docs/schema.md.
std::string SchemaText(const SchemaFile &Schema);

// What the schema names that the database lacks (tables, fields, the
// targets of references, flag bits beyond a field's width): one line each,
// for the front ends to show once. Nothing of it is fatal: the notes that
// reach nothing are not used.
std::vector<std::string> SchemaMismatches(const SchemaFile &Schema, const Session &Database);

}  // namespace zebtable
