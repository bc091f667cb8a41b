#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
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

bool MergeWritesOurs(const std::string &Ours, const std::string &Output) { return SameFile(Ours, Output); }

MergeOutcome MergeFiles(const FirstDatabase &Base, Session &Ours, const Patch &Theirs, const std::string &Output,
                        MergePreference Prefer) {
    const bool inPlace = MergeWritesOurs(Ours.Path(), Output);
    if (inPlace && !Ours.Writable())
        throw std::logic_error("A merge into " + Output + " needs ours' session opened for Write.");
    MergeOutcome outcome = PlanMerge(Base, Ours, Theirs, Prefer);
    if (inPlace && outcome.Writable()) WriteMerge(Ours, outcome);
    if (!inPlace && outcome.Writable()) {
        const DraftFile draft;
        // The draft starts as a copy of ours' file, which this merge never writes.
        CopyDatabaseFile(Ours.Path(), draft.Path());
        {
            Session output(draft.Path(), Session::Access::Write);
            WriteMerge(output, outcome);
        }
        if (outcome.Written) CopyDatabaseFile(draft.Path(), Output);
    }
    return outcome;
}

}  // namespace zebtable
