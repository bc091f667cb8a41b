// The three-way merge of database files: the changes from a common base to
// "ours" and from the base to "theirs", combined cell by cell. Changes to
// different cells both land; the same change on both sides is made once;
// the same cell changed to different texts is a conflict. Records added on
// both sides are all kept, theirs after ours. The result starts as a copy of
// ours (its layout and every byte the changes leave alone) with the merged
// changes of theirs applied in one action and saved once.
//
// Each file is opened once, one after the other, by the front end: the base
// is read whole (FirstDatabase) and closed; theirs' changes from it are made
// (MakePatch) and theirs closed; then ours is opened, for Write when the
// result replaces ours, and the merge planned and checked against it
// (PlanMerge); the plan is written into ours, or into a draft copy of ours
// made once ours is closed (CopyDatabaseFile), in a session of its own, and
// the draft copied to the output only when the merge was written: an output
// the merge does not write is left as it was.
#pragma once

#include <string>
#include <vector>

#include "changes/Patch.h"
#include "changes/PatchApply.h"

namespace zebtable {

class FirstDatabase;
class Session;

struct MergeConflict {
    std::string Where;  // "table UNIT, record 3, field HP"
    std::string Base, Ours, Theirs;
};

enum class MergePreference { None, Ours, Theirs };

struct MergeOutcome {
    std::vector<MergeConflict> Conflicts;  // resolved by the preference, when one was given
    std::vector<PatchConflict> Refused;    // theirs' changes that ours' file refuses; nothing written then
    size_t FromTheirs = 0;                 // changes taken from theirs
    bool Written = false;

    // Theirs' changes as ours' file takes them: what a write makes.
    Patch Changes;
    // A conflict is left without a preference to settle it.
    bool Unresolved = false;
    // Nothing stops the write: no conflict left and no change refused.
    bool Writable() const { return !Unresolved && Refused.empty(); }
};

// Combines ours' changes from Base (read from Ours, the session of ours'
// file) with Theirs (theirs' changes from Base, MakePatch) and checks the
// result against ours' file; nothing is written. Raises ActionError when the
// files' tables or fields differ.
MergeOutcome PlanMerge(const FirstDatabase &Base, const Session &Ours, const Patch &Theirs, MergePreference Prefer);

// Writes a writable merge into Target (a session opened for Write on ours'
// file, or on a copy of it), all or nothing, saved once: Written, or the
// changes the file refuses. Raises FileActionError when the file cannot be
// saved.
void WriteMerge(Session &Target, MergeOutcome &Merge);

// Replaces To with the bytes of From, for an output other than ours. Raises
// FileActionError when From cannot be read or To written.
void CopyDatabaseFile(const std::string &From, const std::string &To);

// Whether a merge into Output writes ours' file itself: the front end then
// opens ours' session for Write, for Read otherwise.
bool MergeWritesOurs(const std::string &Ours, const std::string &Output);

// The rest of the merge once the front end has read the base (closed), made
// theirs' changes from it (theirs closed) and opened ours, in the order
// above: planned against Ours, then written in ours' session when Output is
// ours' file (MergeWritesOurs), or else into a draft copy of ours that
// replaces Output only when the merge was written. The one sequence every
// front end runs; raises as the steps do, std::logic_error when Output is
// ours' file and Ours was opened for Read.
MergeOutcome MergeFiles(const FirstDatabase &Base, Session &Ours, const Patch &Theirs, const std::string &Output,
                        MergePreference Prefer);

}  // namespace zebtable
