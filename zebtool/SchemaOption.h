// The schema file a command uses: the one --schema names, or else the one
// beside the database (FILE.schema.json); none for standard input.
#pragma once

#include <optional>
#include <string>

#include "CommandLine.h"
#include "schema/SchemaFile.h"

namespace zebtable {
class Session;
}

namespace zebtool {

// Raises FileActionError or ActionError (with its line and column) for a
// schema that cannot be read.
std::optional<zebtable::SchemaFile> SchemaInUse(const Arguments &Args, const std::string &DatabasePath);

// The schema whose labels --labels asks for; none without --labels. Raises
// UsageError when --labels finds no schema, and when --schema comes without
// --labels.
std::optional<zebtable::SchemaFile> LabelSchema(const Arguments &Args, const std::string &DatabasePath);

// Prints, once, what the schema names that the database lacks.
void ReportSchemaMismatches(const zebtable::SchemaFile &Schema, const zebtable::Session &Database);

}  // namespace zebtool
