#include "SchemaOption.h"

#include "Console.h"
#include "StandardStreams.h"

namespace zebtool {

std::optional<zebtable::SchemaFile> SchemaInUse(const Arguments &Args, const std::string &DatabasePath) {
    const std::optional<std::string> given = Args.Value("schema");
    if (!given && IsStandardStream(DatabasePath)) return std::nullopt;
    return zebtable::FindSchema(DatabasePath, given);
}

void ReportSchemaMismatches(const zebtable::SchemaFile &Schema, const zebtable::Session &Database) {
    for (const std::string &line : zebtable::SchemaMismatches(Schema, Database)) PrintMessage(line);
}

}  // namespace zebtool
