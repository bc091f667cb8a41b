#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "changes/Diff.h"
#include "changes/Merge.h"
#include "changes/Patch.h"
#include "core/ActionError.h"
#include "core/FileAccess.h"
#include "core/Messages.h"
#include "core/Session.h"

namespace zebtable {
namespace {

// A file of its own in the temporary folder, created exclusively, removed
// when this goes: where a merge is written before it replaces an output
// other than ours, so that an output the merge does not write stays as it was.
class DraftFile {
  public:
    DraftFile() {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; !error && attempt < 100; ++attempt) {
            const std::string path = (folder / ("zebmerge-" + std::to_string(random()) + ".db")).string();
            if (std::FILE *file = std::fopen(path.c_str(), "wbx")) {
                std::fclose(file);
                path_ = path;
                return;
            }
        }
        throw FileActionError(messages::NoMergeDraft(error ? error.message() : std::string()));
    }
    ~DraftFile() {
        std::error_code ignored;  // a draft left behind holds nothing of the user's that is not in ours
        std::filesystem::remove(path_, ignored);
    }
    DraftFile(const DraftFile &) = delete;
    DraftFile &operator=(const DraftFile &) = delete;
    const std::string &Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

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
        const DraftFile draft;
        CopyDatabaseFile(Ours, draft.Path());
        {
            Session output(draft.Path(), Session::Access::Write);
            WriteMerge(output, outcome);
        }
        if (outcome.Written) CopyDatabaseFile(draft.Path(), Output);
    }
    return outcome;
}

}  // namespace zebtable
