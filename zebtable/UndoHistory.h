// The history of the changes a front end made to one file, for undo and
// redo. A step keeps the file's bytes before and after the change (only the
// runs of bytes that differ, or both whole files when the length changed),
// so undoing it puts back exactly the bytes the file held, check words
// included; it never interprets them. Before an undo or redo the file must
// still be what the front end last wrote: if another program changed it
// (its size, time or content differ), the undo is refused. Writes go
// through the safe replacement of a file. The history is bounded: the
// oldest steps are dropped first once the kept bytes would pass the limit.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zebtable {

class UndoHistory {
  public:
    static constexpr size_t DefaultLimit = size_t{64} << 20;
    explicit UndoHistory(size_t Limit = DefaultLimit) : limit_(Limit) {}

    // Forgets every step, and the file: another file is shown.
    void Clear();

    // Before an action changes the file at Path: the file's bytes now. Cheap
    // when the file is still what this history last saw.
    void BeforeChange(const std::string &Path);
    // After the action saved: makes the step from the bytes before and the
    // file now. A step whose MergeKey is not empty and equals the last
    // step's, taken right after it, joins it (the keystrokes of one cell
    // edit are one step). A change that left the bytes as they were is no
    // step. Raises ActionError when the file cannot be read.
    void AfterChange(const std::string &Name, const std::string &MergeKey = {});

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    const std::string &UndoName() const { return undo_.back().Name; }
    const std::string &RedoName() const { return redo_.back().Name; }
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
    struct Identity {
        uint64_t Size = 0, Inode = 0;
        int64_t ModifiedNs = 0;
        bool operator==(const Identity &) const = default;
    };

    static Identity IdentityOf(const std::string &Path);
    static std::string ReadAll(const std::string &Path);
    static Step Difference(const std::string &Before, const std::string &After);
    // The file must still be what this history last saw.
    void CheckUnchanged() const;
    void Apply(const Step &Change, bool Forward);
    void Keep(Step Change);

    size_t limit_;
    std::string path_;
    std::string current_;  // the file's bytes as this history last saw or wrote them
    Identity identity_;
    bool known_ = false;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    size_t kept_ = 0;
    bool lostOldest_ = false;
    bool lastCanMerge_ = false;
};

}  // namespace zebtable
