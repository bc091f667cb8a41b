#include "changes/Diff.h"
#include "core/FileAccess.h"
#include "changes/Merge.h"
#include "changes/Patch.h"
#include "core/Session.h"

namespace zebtable {

MergeOutcome MergeFiles(const std::string &Base, const std::string &Ours, const std::string &Theirs,
                        const std::string &Output, MergePreference Prefer) {
    const FirstDatabase base = [&Base] {
        const Session database(Base, Session::Access::Read);
        return FirstDatabase(database, {});
    }();
    const Patch theirs = [&] {
        const Session database(Theirs, Session::Access::Read);
        return MakePatch(base, database, {});
    }();
    const bool inPlace = SameFile(Ours, Output);
    MergeOutcome outcome;
    {
        Session ours(Ours, inPlace ? Session::Access::Write : Session::Access::Read);
        outcome = PlanMerge(base, ours, theirs, Prefer);
        if (inPlace && outcome.Writable()) WriteMerge(ours, outcome);
    }
    if (!inPlace && outcome.Writable()) {
        CopyDatabaseFile(Ours, Output);
        Session output(Output, Session::Access::Write);
        WriteMerge(output, outcome);
    }
    return outcome;
}

}  // namespace zebtable
