// schema draft: a first schema file made from a database's data.
#include <filesystem>

#include "Commands.h"
#include "Console.h"
#include "StandardStreams.h"
#include "core/Session.h"
#include "exchange/FileOutput.h"
#include "schema/SchemaDraft.h"

namespace zebtool {

int RunSchema(const Arguments &Args) {
    if (Args.At(0) != "draft") throw UsageError("schema takes draft, not \"" + Args.At(0) + "\"");
    std::optional<std::string> output = Args.Value("output");
    if (output && IsStandardStream(*output)) output.reset();
    // A schema is edited by hand once drafted: a draft never replaces one.
    std::error_code error;
    if (output && std::filesystem::exists(*output, error))
        throw UsageError(*output + " exists already; a draft does not replace it");

    const zebtable::Session database(InputPath(Args.At(1)), zebtable::Session::Access::Read);
    const std::string text = zebtable::SchemaText(zebtable::DraftSchema(database));
    if (!output) {
        Out() << text;
        return ExitDone;
    }
    zebtable::FileOutput file(*output);
    file.Stream() << text;
    file.Commit();
    Out() << "schema drafted to " << *output << '\n';
    return ExitDone;
}

}  // namespace zebtool
