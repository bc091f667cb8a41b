/*
 * Picks the schema file a command uses: SchemaInUse passes the --schema value, or none, to
 * FindSchema; LabelSchema ties --schema to --labels and requires a schema to be found;
 * ReportSchemaMismatches prints each mismatch line on standard error.
 */
#include "SchemaOption.h"

#include "Console.h"
#include "StandardStreams.h"

namespace zebtool {

std::optional<zebtable::SchemaFile> SchemaInUse(const Arguments &Args, const std::string &DatabasePath) {
    const std::optional<std::string> given = Args.Value("schema");
    // Without --schema, a database on standard input has no file beside it to search, so there is
    // no schema.
    if (!given && IsStandardStream(DatabasePath)) return std::nullopt;
    return zebtable::FindSchema(DatabasePath, given);
}

std::optional<zebtable::SchemaFile> LabelSchema(const Arguments &Args, const std::string &DatabasePath) {
    if (!Args.Has("labels")) {
        if (Args.Has("schema")) throw UsageError("--schema is used with --labels");
        return std::nullopt;
    }
    std::optional<zebtable::SchemaFile> schema = SchemaInUse(Args, DatabasePath);
    // The message names the beside path that was searched, so the user knows where to put one.
    if (!schema)
        throw UsageError("--labels needs a schema: --schema S, or " + zebtable::SchemaPathBeside(DatabasePath));
    return schema;
}

void ReportSchemaMismatches(const zebtable::SchemaFile &Schema, const zebtable::Session &Database) {
    for (const std::string &line : zebtable::SchemaMismatches(Schema, Database)) PrintMessage(line);
}

}  // namespace zebtool
