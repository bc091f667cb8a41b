// The three-way merge of database files: the changes from a common base to
// "ours" and from the base to "theirs", combined cell by cell. Changes to
// different cells both land; the same change on both sides is made once;
// the same cell changed to different texts is a conflict. Records added on
// both sides are all kept, theirs after ours. The result starts as a copy of
// ours (its layout and every byte the changes leave alone) with the merged
// changes of theirs applied in one action and saved once.
#pragma once

#include <string>
#include <vector>

#include "PatchApply.h"

namespace zebtable {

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
};

// Merges into Output (which may be Ours' path: it is replaced only when the
// merge is complete). Nothing is written when a conflict is left unresolved
// or a change is refused. Raises FileActionError when a file cannot be
// opened or written, ActionError when the files' tables or fields differ.
MergeOutcome MergeDatabases(const std::string &Base, const std::string &Ours, const std::string &Theirs,
                            const std::string &Output, MergePreference Prefer);

}  // namespace zebtable
