// Any bytes as a schema file, as people download and share them.
//
// What must hold:
//  - nothing crashes, and the reader raises nothing but ActionError;
//  - a schema read writes a text (SchemaText) that reads back as the same
//    schema, and writing that again gives the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ActionError.h"
#include "fuzz_support.h"
#include "schema/SchemaFile.h"

using zebfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    const std::string_view text(reinterpret_cast<const char *>(Data), Size);
    zebtable::SchemaFile read;
    try {
        read = zebtable::ParseSchema(text, "fuzz.json");
    } catch (const zebtable::ActionError &) {
        return 0;  // refused, saying where
    }
    const std::string written = zebtable::SchemaText(read);
    zebtable::SchemaFile back;
    try {
        back = zebtable::ParseSchema(written, "written.json");
    } catch (const zebtable::ActionError &Error) {
        zebfuzz::Fail(std::string("a written schema is refused: ") + Error.what());
    }
    Check(back == read, "a written schema reads back as another schema");
    Check(zebtable::SchemaText(back) == written, "a schema read back writes another text");
    return 0;
}
