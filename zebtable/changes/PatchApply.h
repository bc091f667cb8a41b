// Applying a patch to a database, all or nothing. Every change is checked
// against the file first: a cell must hold the patch's old text, a record
// named must exist (by number, or once by its key text), a record marked
// deleted must be live, an added record must get the number the patch
// gives it, and every new text must pass the input rules as a typed cell's
// would. Any change that fails is a conflict, reported with its line; with
// one conflict nothing is written. Otherwise every change is made and the
// file saved once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "changes/Patch.h"

namespace zebtable {

struct PatchConflict {
    size_t Line = 0;     // the patch line (0 for a patch made in memory)
    std::string Change;  // DescribeChange of the change, or the table
    std::string Reason;  // "the file holds 15"
};

struct PatchOutcome {
    std::vector<PatchConflict> Conflicts;  // when any, nothing was written
    std::vector<std::string> Changes;      // every change checked (and made, unless a dry run), described
    bool Saved = false;
};

class Session;

// Checks the patch against the file as Database holds it: every change and
// every conflict, nothing written (a dry run, which a session opened for
// Read serves).
PatchOutcome PreviewPatch(const Session &Database, const Patch &Changes);

// Checks the patch and, unless any change conflicts, makes every change and
// saves once (not at all for an empty patch), in a session opened for Write.
// Raises FileActionError when the file cannot be saved and ActionError when
// a change did not take as checked (nothing saved then).
PatchOutcome ApplyPatch(Session &Database, const Patch &Changes);

}  // namespace zebtable
