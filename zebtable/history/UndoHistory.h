// The history of the changes a front end made to one file, for undo and
// redo. A step keeps the file's bytes before and after the change (only the
// runs of bytes that differ, or both whole files when the length changed),
// so undoing it puts back exactly the bytes the file held, check words
// included; it never interprets them. Before an undo or redo the file must
// still be what the front end last wrote: if another program changed it
// (its size, time or content differ), the undo is refused, and once a later
// change shows the file was changed outside, the steps before it are dropped:
// no step's bytes are ever written over a file that step did not leave. Writes go
// through the safe replacement of a file. The history is bounded: the
// oldest steps are dropped first once the kept bytes would pass the limit.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "FileStamp.h"

namespace zebtable {

class UndoHistory {
  public:
    static constexpr size_t DefaultLimit = size_t{64} << 20;
    explicit UndoHistory(size_t Limit = DefaultLimit) : limit_(Limit) {}

    // Forgets every step, and the file: another file is shown.
    void Clear();

    // Before an action changes the file at Path: the file's bytes now. Cheap
    // when the file is still what this history last saw, and free for the
    // next change of an open step (same MergeKey).
    void BeforeChange(const std::string &Path, const std::string &MergeKey = {});
    // After the action saved: the step from the bytes before to the file
    // now. Changes with the same, non-empty MergeKey, one right after the
    // other, are one step (the keystrokes of one cell edit); such a step
    // stays open, and the file is read for it once, when it closes (another
    // change, an undo or a redo). A change that left the bytes as they were
    // is no step. Raises ActionError when the file cannot be read.
    void AfterChange(const std::string &Name, const std::string &MergeKey = {});

    bool CanUndo() const { return open_ || !undo_.empty(); }
    bool CanRedo() const { return !open_ && !redo_.empty(); }
    const std::string &UndoName() const { return open_ ? openName_ : undo_.back().Name; }
    const std::string &RedoName() const { return redo_.back().Name; }
    // True while the step of MergeKey is open: the last change was one of
    // its changes, so an undo now takes back exactly that step.
    bool IsOpenStep(const std::string &MergeKey) const { return open_ && !MergeKey.empty() && openKey_ == MergeKey; }
    // True once steps were dropped to keep within the limit.
    bool LostOldest() const { return lostOldest_; }
    size_t KeptBytes() const { return kept_; }

    // Puts the file back as it was before the last step, or again as after
    // the last undone step. Raise ActionError, changing nothing, when the
    // file was changed by another program since this history last wrote or
    // saw it, or cannot be written.
    void Undo();
    void Redo();

  private:
    // The bytes of a step: runs that differ when the length stayed, else
    // both whole files.
    struct Run {
        uint64_t At;
        std::string Before, After;
    };
    struct Step {
        std::string Name, MergeKey;
        std::vector<Run> Runs;
        bool Whole = false;  // Runs holds one run of both whole files
        size_t Bytes() const;
    };
    static std::string ReadAll(const std::string &Path);
    static Step Difference(const std::string &Before, const std::string &After);
    // The file must still be what this history last saw.
    void CheckUnchanged() const;
    std::string ChangedOutsideMessage() const;
    // Whether the file as last seen holds what Change left (Forward: what it
    // found), so that undoing (redoing) it touches nothing else.
    bool Leaves(const Step &Change, bool Forward) const;
    void Apply(const Step &Change, bool Forward);
    // Forgets every step after another program's change.
    void DropSteps();
    void Keep(Step Change);
    // Reads the file for the open step and keeps it.
    void CloseOpenStep();

    size_t limit_;
    std::string path_;
    std::string current_;  // the file's bytes as this history last saw or wrote them
    zebfile::FileStamp identity_;
    bool known_ = false;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    size_t kept_ = 0;
    bool lostOldest_ = false;
    // The open step: its name and key, and the identity of the file as its
    // last change saved it; current_ still holds the bytes before it.
    bool open_ = false;
    std::string openName_, openKey_;
    zebfile::FileStamp openIdentity_;
    // The steps were dropped when the open step closed after another
    // program's change; an undo with nothing left says so.
    bool lostToOutsideChange_ = false;
};

}  // namespace zebtable
