// Any bytes as a patch text, as people download and share them.
//
// What must hold:
//  - nothing crashes, and the reader raises nothing but ActionError;
//  - a patch read writes a text that reads back as the same patch (its
//    tables, keys, changes and values; lines aside), and writing that again
//    gives the same text;
//  - every change of the patch read can be described.
#include <cstdint>
#include <sstream>
#include <string>

#include "changes/Patch.h"
#include "core/ActionError.h"
#include "fuzz_support.h"

using zebfuzz::Check;

namespace {

// The patch without the lines it was read from.
zebtable::Patch WithoutLines(zebtable::Patch Changes) {
    for (zebtable::PatchTable &table : Changes.Tables) {
        table.Line = 0;
        for (zebtable::PatchChange &change : table.Changes) {
            change.Line = 0;
            for (zebtable::PatchValue &value : change.Values) value.Line = 0;
        }
    }
    return Changes;
}

bool Same(const zebtable::Patch &A, const zebtable::Patch &B) {
    if (A.Tables.size() != B.Tables.size()) return false;
    for (size_t t = 0; t < A.Tables.size(); ++t) {
        const zebtable::PatchTable &a = A.Tables[t], &b = B.Tables[t];
        if (a.Name != b.Name || a.Key != b.Key || a.Changes.size() != b.Changes.size()) return false;
        for (size_t c = 0; c < a.Changes.size(); ++c) {
            const zebtable::PatchChange &x = a.Changes[c], &y = b.Changes[c];
            if (x.What != y.What || x.Record != y.Record || x.Field != y.Field || x.Old != y.Old || x.New != y.New ||
                x.Deleted != y.Deleted || x.Values.size() != y.Values.size())
                return false;
            for (size_t v = 0; v < x.Values.size(); ++v)
                if (x.Values[v].Field != y.Values[v].Field || x.Values[v].Text != y.Values[v].Text) return false;
        }
    }
    return true;
}

std::string Written(const zebtable::Patch &Changes) {
    std::ostringstream out;
    zebtable::WritePatch(Changes, out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    std::istringstream in(std::string(reinterpret_cast<const char *>(Data), Size));
    zebtable::Patch read;
    try {
        read = zebtable::ReadPatch(in, "fuzz.patch");
    } catch (const zebtable::ActionError &) {
        return 0;  // refused, with its line
    }
    for (const zebtable::PatchTable &table : read.Tables)
        for (const zebtable::PatchChange &change : table.Changes)
            Check(!zebtable::DescribeChange(table, change).empty(), "a change without a description");
    const std::string text = Written(read);
    std::istringstream again(text);
    zebtable::Patch back;
    try {
        back = zebtable::ReadPatch(again, "written.patch");
    } catch (const zebtable::ActionError &Error) {
        zebfuzz::Fail(std::string("a written patch is refused: ") + Error.what());
    }
    Check(Same(WithoutLines(back), WithoutLines(read)), "a written patch reads back as another patch");
    Check(Written(back) == text, "a patch read back writes another text");
    return 0;
}
