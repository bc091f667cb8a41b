/*
 * Reads a schema's JSON into TableNotes and FieldNotes, writes notes back as JSON text, finds
 * schema files, and lists what a schema names that a database lacks. SchemaParser walks the tree
 * from ReadSchemaFile or ParseSchema and raises at the first wrong value, giving its line and
 * column. It looks up only the members it knows, so other members are never read. SchemaText and
 * FieldLine write every member that holds something, and only those. An absent member reads back
 * as empty, so a text that SchemaText wrote reads back equal.
 */
#include "schema/SchemaFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Tables.h"
#include "formats/JsonReader.h"
#include "formats/JsonWriter.h"

namespace zebtable {
namespace {

using formats::JsonValue;

// Turns a schema's JSON tree into its notes, raising ActionError at the
// place of the first value that is not what the format allows.
class SchemaParser {
  public:
    // Holds a reference to Origin, so the parser must not outlive the string it was given.
    explicit SchemaParser(const std::string &Origin) : origin_(Origin) {}

    // Checks "format" and "version" before anything else. A schema with no "tables" reads as one
    // with no tables.
    SchemaFile Read(const JsonValue &Root) {
        RequireObject(Root, "the schema");
        const JsonValue *format = Root.Member("format");
        // Fail never returns, so the dereferences after each null check never see a null.
        if (!format) Fail(Root, "the schema has no \"format\": \"zeb-schema\"");
        if (format->Type != JsonValue::Kind::String || format->Text != "zeb-schema")
            Fail(*format, "\"format\" must be \"zeb-schema\"");
        const JsonValue *version = Root.Member("version");
        if (!version) Fail(Root, "the schema has no \"version\"");
        if (version->Type != JsonValue::Kind::Number) Fail(*version, "\"version\" must be a number");
        // The number is compared by its text, so "1.0" or "1e0" is refused as well.
        if (version->Text != "1") Fail(*version, "version " + version->Text + " is not one this program reads (1)");
        SchemaFile schema;
        if (const JsonValue *tables = Root.Member("tables")) {
            RequireObject(*tables, "\"tables\"");
            for (const auto &[name, value] : tables->Members) schema.Tables.push_back(ReadTable(name, value));
        }
        return schema;
    }

  private:
    [[noreturn]] void Fail(const JsonValue &Where, const std::string &What) const {
        throw ActionError(messages::SchemaProblem(origin_, Where.Line, Where.Column, What));
    }

    void RequireObject(const JsonValue &Value, const std::string &What) const {
        if (Value.Type != JsonValue::Kind::Object) Fail(Value, What + " must be an object");
    }

    // An absent member and an empty string both give empty text, so callers that need a value
    // treat the two alike.
    std::string Text(const JsonValue &Object, std::string_view Member, const std::string &Owner) const {
        const JsonValue *value = Object.Member(Member);
        if (!value) return {};
        if (value->Type != JsonValue::Kind::String)
            Fail(*value, "\"" + std::string(Member) + "\" of " + Owner + " must be a string");
        return value->Text;
    }

    // Fields keep the order of the JSON object's members, which is the order SchemaText writes
    // them back in.
    TableNotes ReadTable(const std::string &Name, const JsonValue &Value) const {
        const std::string owner = "table " + Name;
        RequireObject(Value, owner);
        TableNotes table;
        table.Name = Name;
        table.Label = Text(Value, "label", owner);
        table.Description = Text(Value, "description", owner);
        if (const JsonValue *fields = Value.Member("fields")) {
            RequireObject(*fields, "\"fields\" of " + owner);
            for (const auto &[field, notes] : fields->Members) table.Fields.push_back(ReadField(Name, field, notes));
        }
        return table;
    }

    // Owner, such as "field UNIT.CLS", names the field in every message about it.
    FieldNotes ReadField(const std::string &Table, const std::string &Name, const JsonValue &Value) const {
        const std::string owner = "field " + Table + "." + Name;
        RequireObject(Value, owner);
        FieldNotes field;
        field.Name = Name;
        field.Label = Text(Value, "label", owner);
        field.Description = Text(Value, "description", owner);
        field.Unit = Text(Value, "unit", owner);
        if (const JsonValue *entries = Value.Member("enum")) {
            RequireObject(*entries, "\"enum\" of " + owner);
            // Emplaced before the loop, so an empty "enum" object still gives an enum, which
            // FieldLine writes back as {}.
            field.Enum.emplace();
            for (const auto &[key, label] : entries->Members) {
                int64_t number = 0;
                const auto end = key.data() + key.size();
                // from_chars accepts an optional '-' and digits only, so " 3", "+3" and "3x" are
                // refused. "09" parses as 9.
                if (key.empty() || std::from_chars(key.data(), end, number).ptr != end)
                    Fail(label, "the enum key \"" + key + "\" of " + owner + " is no whole number");
                if (label.Type != JsonValue::Kind::String)
                    Fail(label, "the enum label of " + key + " in " + owner + " must be a string");
                // "9" and "09" are one value: it has one label.
                for (const EnumEntry &entry : *field.Enum)
                    if (entry.Value == number)
                        Fail(label, "the enum value " + std::to_string(number) + " of " + owner + " is given twice");
                // Each key is checked against every earlier entry, so the time grows with the
                // square of the enum's size.
                field.Enum->push_back({number, label.Text});
            }
        }
        if (const JsonValue *flags = Value.Member("flags")) {
            RequireObject(*flags, "\"flags\" of " + owner);
            for (const auto &[key, label] : flags->Members) {
                int bit = -1;
                const auto end = key.data() + key.size();
                // A key too large for an int leaves bit at -1 while ptr still reaches the end, so
                // the bit < 0 test refuses it too.
                if (key.empty() || std::from_chars(key.data(), end, bit).ptr != end || bit < 0 || bit > 63)
                    Fail(label, "the flag bit \"" + key + "\" of " + owner + " is no bit number from 0 to 63");
                if (label.Type != JsonValue::Kind::String)
                    Fail(label, "the flag label of bit " + key + " in " + owner + " must be a string");
                for (const FlagEntry &entry : field.Flags)
                    if (entry.Bit == bit)
                        Fail(label, "the flag bit " + std::to_string(bit) + " of " + owner + " is given twice");
                // Flags are not range-checked against the field's width here. SchemaMismatches
                // reports a bit beyond it.
                field.Flags.push_back({bit, label.Text});
            }
        }
        if (const JsonValue *reference = Value.Member("reference")) {
            const std::string what = "the reference of " + owner;
            RequireObject(*reference, what);
            FieldReference target;
            target.Table = Text(*reference, "table", what);
            // An empty "table" fails just as a missing one does, since Text gives empty text for
            // both.
            if (target.Table.empty()) Fail(*reference, what + " names no \"table\"");
            target.Field = Text(*reference, "field", what);
            target.Show = Text(*reference, "show", what);
            field.Reference = std::move(target);
        }
        return field;
    }

    // A reference rather than a copy. It is valid for as long as the Origin given to the
    // constructor lives.
    const std::string &origin_;
};

// Both the name and the value are escaped as JSON strings, so enum keys are written quoted, as
// "3": "Label".
void AppendMember(std::string &Out, std::string_view Name, std::string_view Value) {
    formats::AppendJsonString(Out, Name);
    Out += ": ";
    formats::AppendJsonString(Out, Value);
}

// The field's notes on one line: a draft lists many fields, each short.
std::string FieldLine(const FieldNotes &Field) {
    // The line starts as "{", so a size above 1 means a member has already been written and needs
    // a separator first.
    std::string line = "{";
    const auto separate = [&line] {
        if (line.size() > 1) line += ", ";
    };
    // Empty texts are left out. They read back as empty, so dropping them loses nothing.
    const std::pair<std::string_view, const std::string *> texts[] = {
        {"label", &Field.Label}, {"description", &Field.Description}, {"unit", &Field.Unit}};
    for (const auto &[name, text] : texts) {
        if (text->empty()) continue;
        separate();
        AppendMember(line, name, *text);
    }
    // Enum is an optional, so an enum with no entries is still written. An empty Flags vector is
    // not written, because it reads back the same either way.
    if (Field.Enum) {
        separate();
        line += "\"enum\": {";
        for (size_t i = 0; i < Field.Enum->size(); ++i) {
            if (i > 0) line += ", ";
            // Labels are written even when empty, as the draft's enums have them.
            AppendMember(line, std::to_string((*Field.Enum)[i].Value), (*Field.Enum)[i].Label);
        }
        line += "}";
    }
    if (!Field.Flags.empty()) {
        separate();
        line += "\"flags\": {";
        for (size_t i = 0; i < Field.Flags.size(); ++i) {
            if (i > 0) line += ", ";
            AppendMember(line, std::to_string(Field.Flags[i].Bit), Field.Flags[i].Label);
        }
        line += "}";
    }
    if (Field.Reference) {
        separate();
        line += "\"reference\": {";
        // "table" is always written, since the parser refuses a reference without one. "field" and
        // "show" are written only when set.
        AppendMember(line, "table", Field.Reference->Table);
        if (!Field.Reference->Field.empty()) {
            line += ", ";
            AppendMember(line, "field", Field.Reference->Field);
        }
        if (!Field.Reference->Show.empty()) {
            line += ", ";
            AppendMember(line, "show", Field.Reference->Show);
        }
        line += "}";
    }
    return line + "}";
}

}  // namespace

// Returns the first match. The parser refuses duplicate values, so a parsed schema has at most
// one.
const std::string *FieldNotes::EnumLabel(int64_t Value) const {
    if (!Enum) return nullptr;
    for (const EnumEntry &entry : *Enum)
        if (entry.Value == Value) return &entry.Label;
    return nullptr;
}

// Compares names exactly, by a linear search that returns the first match.
const FieldNotes *TableNotes::Field(std::string_view FieldName) const {
    for (const FieldNotes &field : Fields)
        if (field.Name == FieldName) return &field;
    return nullptr;
}

const TableNotes *SchemaFile::Table(std::string_view TableName) const {
    for (const TableNotes &table : Tables)
        if (table.Name == TableName) return &table;
    return nullptr;
}

const FieldNotes *SchemaFile::Field(std::string_view TableName, std::string_view FieldName) const {
    const TableNotes *table = Table(TableName);
    return table ? table->Field(FieldName) : nullptr;
}

// JSON syntax errors are turned into the same Origin:LINE:COLUMN message form as schema errors, so
// callers catch ActionError alone.
SchemaFile ParseSchema(std::string_view Text, const std::string &Origin) {
    formats::JsonValue root;
    try {
        root = formats::ReadJson(Text);
    } catch (const formats::JsonSyntaxError &Error) {
        throw ActionError(messages::SchemaProblem(Origin, Error.Line(), Error.Column(), Error.what()));
    }
    // The temporary parser lives only for this full expression, while Origin outlives it.
    return SchemaParser(Origin).Read(root);
}

SchemaFile ReadSchemaFile(const std::string &Path) {
    // Opened in binary mode, so the text reaches the JSON reader with its bytes unchanged.
    std::ifstream file(Path, std::ios::binary);
    if (!file) throw FileActionError(messages::SchemaUnreadable(Path, std::strerror(errno)));
    std::string text;
    char block[65536];
    // A short final read makes read() false but leaves gcount above zero, so the last partial
    // block is still appended. The loop ends on the first read that gets nothing.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        text.append(block, static_cast<size_t>(file.gcount()));
        // Checked after each block, so at most MaxSchemaFileBytes plus one block is held before
        // the read gives up.
        if (text.size() > MaxSchemaFileBytes) throw FileActionError(messages::SchemaTooLarge(Path, MaxSchemaFileBytes));
    }
    // bad() separates a read error from a normal end of file, which sets only eof and fail.
    if (file.bad()) throw FileActionError(messages::SchemaUnreadable(Path, std::strerror(errno)));
    return ParseSchema(text, Path);
}

std::string SchemaPathBeside(const std::string &DatabasePath) { return DatabasePath + ".schema.json"; }

std::optional<SchemaFile> FindSchema(const std::string &DatabasePath, const std::optional<std::string> &Given) {
    // A path the user gave is read even if it does not exist, so its absence raises instead of
    // falling back to the file beside the database.
    if (Given) return ReadSchemaFile(*Given);
    const std::string beside = SchemaPathBeside(DatabasePath);
    std::error_code error;
    // The error_code overload never throws, so a path that cannot be examined is treated like a
    // missing schema.
    if (!std::filesystem::is_regular_file(beside, error)) return std::nullopt;
    return ReadSchemaFile(beside);
}

std::string SchemaText(const SchemaFile &Schema) {
    // Format and version are always written first, matching what SchemaParser::Read requires.
    std::string out = "{\n  \"format\": \"zeb-schema\",\n  \"version\": 1,\n  \"tables\": {";
    for (size_t t = 0; t < Schema.Tables.size(); ++t) {
        const TableNotes &table = Schema.Tables[t];
        out += t == 0 ? "\n    " : ",\n    ";
        formats::AppendJsonString(out, table.Name);
        out += ": {";
        // A comma follows the label and the description, because "fields" is always written after
        // them.
        if (!table.Label.empty()) {
            out += "\n      ";
            AppendMember(out, "label", table.Label);
            out += ",";
        }
        if (!table.Description.empty()) {
            out += "\n      ";
            AppendMember(out, "description", table.Description);
            out += ",";
        }
        out += "\n      \"fields\": {";
        for (size_t f = 0; f < table.Fields.size(); ++f) {
            out += f == 0 ? "\n        " : ",\n        ";
            formats::AppendJsonString(out, table.Fields[f].Name);
            out += ": " + FieldLine(table.Fields[f]);
        }
        // An empty fields object closes at once as "{}". Otherwise the closing brace goes on its
        // own indented line.
        out += table.Fields.empty() ? "}\n    }" : "\n      }\n    }";
    }
    // With no tables the output is {"format"..., "tables": {}} with no inner lines.
    out += Schema.Tables.empty() ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

// One line per problem, in schema order. Tables and fields are found by their name text, as the
// front ends show names.
std::vector<std::string> SchemaMismatches(const SchemaFile &Schema, const Session &Database) {
    std::vector<std::string> lines;
    const std::vector<TableInfo> tables = ReadTables(Database);
    // Reads the database's fields again on each call, including once for each reference's target
    // table.
    const auto fieldsOf = [&](const std::string &Name) -> std::optional<std::vector<FieldInfo>> {
        const auto table = FindTableByText(tables, Name);
        if (!table) return std::nullopt;
        return ReadFields(Database, *table);
    };
    for (const TableNotes &notes : Schema.Tables) {
        const auto fields = fieldsOf(notes.Name);
        if (!fields) {
            lines.push_back(messages::SchemaTableMissing(notes.Name));
            continue;
        }
        for (const FieldNotes &field : notes.Fields) {
            const FieldInfo *info = FindFieldByText(*fields, field.Name);
            if (!info) {
                lines.push_back(messages::SchemaFieldMissing(notes.Name, field.Name));
                continue;
            }
            // Bit is 0 to 63 after parsing, so the cast to unsigned keeps its value. A bit equal
            // to BitCount is already one past the field's width.
            for (const FlagEntry &flag : field.Flags)
                if (static_cast<uint32_t>(flag.Bit) >= info->BitCount)
                    lines.push_back(messages::SchemaFlagBeyond(flag.Bit, notes.Name, field.Name, info->BitCount));
            if (!field.Reference) continue;
            const FieldReference &target = *field.Reference;
            const auto targetFields = fieldsOf(target.Table);
            if (!targetFields) {
                lines.push_back(messages::SchemaReferenceTableMissing(notes.Name, field.Name, target.Table));
                continue;
            }
            // Both the keyed field and the show field are checked, and each one is checked only
            // when it is set.
            for (const std::string *name : {&target.Field, &target.Show})
                if (!name->empty() && !FindFieldByText(*targetFields, *name))
                    lines.push_back(messages::SchemaReferenceFieldMissing(notes.Name, field.Name, target.Table, *name));
        }
    }
    return lines;
}

}  // namespace zebtable
