#include "history/UndoHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "FileReplacement.h"
#include "core/ActionError.h"
#include "core/Messages.h"

namespace zebtable {
namespace {

// Equal bytes between two differing ones that still join their runs: a run
// costs more to keep than a few bytes.
constexpr size_t JoinGap = 16;
// Equal blocks are skipped a block at a time.
constexpr size_t Block = 4096;

}  // namespace

size_t UndoHistory::Step::Bytes() const {
    size_t bytes = 0;
    for (const Run &run : Runs) bytes += run.Before.size() + run.After.size();
    return bytes;
}

void UndoHistory::Clear() {
    path_.clear();
    current_.clear();
    current_.shrink_to_fit();
    known_ = false;
    undo_.clear();
    redo_.clear();
    kept_ = 0;
    lostOldest_ = false;
    open_ = false;
    lostToOutsideChange_ = false;
}

std::string UndoHistory::ReadAll(const std::string &Path) {
    errno = 0;
    std::ifstream file(Path, std::ios::binary | std::ios::ate);
    // The stream keeps no reason; the system's is in errno.
    if (!file) throw ActionError(messages::CannotOpen(Path, errno ? std::strerror(errno) : ""));
    const std::streamoff size = file.tellg();
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    file.seekg(0);
    if (size > 0 && !file.read(bytes.data(), size))
        throw ActionError(messages::CannotOpen(Path, errno ? std::strerror(errno) : ""));
    return bytes;
}

UndoHistory::Step UndoHistory::Difference(const std::string &Before, const std::string &After) {
    Step step;
    if (Before.size() != After.size()) {
        step.Whole = true;
        step.Runs.push_back({0, Before, After});
        return step;
    }
    const size_t n = Before.size();
    size_t i = 0;
    while (i < n) {
        // Skip equal blocks whole.
        const size_t block = std::min(Block, n - i);
        if (std::memcmp(Before.data() + i, After.data() + i, block) == 0) {
            i += block;
            continue;
        }
        while (Before[i] == After[i]) ++i;
        size_t last = i, j = i + 1;
        while (j < n && j - last <= JoinGap) {
            if (Before[j] != After[j]) last = j;
            ++j;
        }
        step.Runs.push_back({i, Before.substr(i, last + 1 - i), After.substr(i, last + 1 - i)});
        i = last + 1;
    }
    return step;
}

void UndoHistory::Keep(Step Change) {
    kept_ += Change.Bytes();
    undo_.push_back(std::move(Change));
    for (const Step &step : redo_) kept_ -= step.Bytes();
    redo_.clear();
    while (kept_ > limit_ && !undo_.empty()) {
        kept_ -= undo_.front().Bytes();
        undo_.pop_front();
        lostOldest_ = true;
    }
}

void UndoHistory::BeforeChange(const std::string &Path, const std::string &MergeKey) {
    if (Path != path_) {
        Clear();
        path_ = Path;
    }
    if (open_) {
        if (!MergeKey.empty() && MergeKey == openKey_ && zebfile::StampOf(path_) == openIdentity_) return;
        CloseOpenStep();
    }
    if (known_ && zebfile::StampOf(path_) == identity_) return;
    std::string now = ReadAll(path_);
    // Another program changed the file since this history last saw it: the
    // steps kept describe bytes that are gone, and undoing one would write
    // them over that program's change. They are dropped; an undo that
    // reaches the start says why.
    if (known_ && now != current_) DropSteps();
    current_ = std::move(now);
    identity_ = zebfile::StampOf(path_);
    known_ = true;
}

void UndoHistory::DropSteps() {
    for (const Step &step : undo_) kept_ -= step.Bytes();
    for (const Step &step : redo_) kept_ -= step.Bytes();
    undo_.clear();
    redo_.clear();
    lostToOutsideChange_ = true;
}

void UndoHistory::AfterChange(const std::string &Name, const std::string &MergeKey) {
    if (!known_) return;
    if (!MergeKey.empty()) {
        // The step stays open for the next change of the same key.
        open_ = true;
        openName_ = Name;
        openKey_ = MergeKey;
        openIdentity_ = zebfile::StampOf(path_);
        return;
    }
    std::string after = ReadAll(path_);
    Step change = Difference(current_, after);
    current_ = std::move(after);
    identity_ = zebfile::StampOf(path_);
    if (change.Runs.empty()) return;
    change.Name = Name;
    Keep(std::move(change));
}

void UndoHistory::CloseOpenStep() {
    if (!open_) return;
    open_ = false;
    if (zebfile::StampOf(path_) != openIdentity_) {
        // Another program changed the file after the step's last change: the
        // bytes that change saved are gone, and no step can be undone
        // without overwriting the other program's change.
        DropSteps();
        known_ = false;
        return;
    }
    std::string after = ReadAll(path_);
    Step change = Difference(current_, after);
    current_ = std::move(after);
    // As the step's last change saved the file: if another program changed
    // it since, its identity differs and an undo is refused.
    identity_ = openIdentity_;
    if (change.Runs.empty()) return;
    change.Name = openName_;
    change.MergeKey = openKey_;
    Keep(std::move(change));
}

std::string UndoHistory::ChangedOutsideMessage() const { return messages::ChangedOutside(path_); }

void UndoHistory::CheckUnchanged() const {
    if (!known_) throw ActionError(std::string(messages::NothingToUndo));
    if (zebfile::StampOf(path_) != identity_ || ReadAll(path_) != current_) throw ActionError(ChangedOutsideMessage());
}

bool UndoHistory::Leaves(const Step &Change, bool Forward) const {
    if (Change.Whole) return current_ == (Forward ? Change.Runs.front().Before : Change.Runs.front().After);
    for (const Run &run : Change.Runs) {
        const std::string &held = Forward ? run.Before : run.After;
        if (run.At + held.size() > current_.size() || current_.compare(run.At, held.size(), held) != 0) return false;
    }
    return true;
}

void UndoHistory::Apply(const Step &Change, bool Forward) {
    // Only over the bytes the step left (or, to redo, found): never over a
    // file the step does not describe.
    if (!Leaves(Change, Forward)) throw ActionError(ChangedOutsideMessage());
    std::string bytes = current_;
    if (Change.Whole) {
        bytes = Forward ? Change.Runs.front().After : Change.Runs.front().Before;
    } else {
        for (const Run &run : Change.Runs) bytes.replace(run.At, run.Before.size(), Forward ? run.After : run.Before);
    }
    try {
        zebfile::ReplaceFile(path_, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    } catch (const zebfile::FileError &Error) {
        throw ActionError(messages::CannotSave(path_, Error.what()));
    }
    current_ = std::move(bytes);
    identity_ = zebfile::StampOf(path_);
}

void UndoHistory::Undo() {
    CloseOpenStep();
    if (undo_.empty()) {
        // Steps that another program's change ended: say why none is left.
        if (lostToOutsideChange_) throw ActionError(ChangedOutsideMessage());
        return;
    }
    CheckUnchanged();
    Apply(undo_.back(), false);
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
}

void UndoHistory::Redo() {
    CloseOpenStep();
    if (redo_.empty()) return;
    CheckUnchanged();
    Apply(redo_.back(), true);
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
}

}  // namespace zebtable
