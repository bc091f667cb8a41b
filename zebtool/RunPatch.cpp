// apply, merge and dump: patches, three-way merges and the text form for
// version control.
#include <iostream>

#include "Commands.h"
#include "Console.h"
#include "DamageGuard.h"
#include "StandardStreams.h"
#include "changes/DatabaseDump.h"
#include "changes/Diff.h"
#include "changes/Merge.h"
#include "changes/Patch.h"
#include "changes/PatchApply.h"
#include "core/ActionError.h"
#include "core/FileAccess.h"
#include "core/Session.h"

namespace zebtool {
namespace {

// For "-" the patch is read from std::cin, with "on standard input" passed where a file would be
// named; any other path goes to ReadPatchFile.
zebtable::Patch ReadPatchArgument(const std::string &Path) {
    if (IsStandardStream(Path)) return zebtable::ReadPatch(std::cin, "on standard input");
    return zebtable::ReadPatchFile(Path);
}

std::string ConflictLine(const zebtable::PatchConflict &Conflict) {
    return (Conflict.Line ? "line " + std::to_string(Conflict.Line) + ": " : std::string()) + Conflict.Change + ": " +
           Conflict.Reason;
}

}  // namespace

int RunApply(const Arguments &Args) {
    const std::string &path = Args.At(0);
    // apply opens and saves the database by path, so "-" is refused before the patch is read.
    if (IsStandardStream(path)) throw UsageError("apply changes a file in place; FILE cannot be standard input");
    const zebtable::Patch patch = ReadPatchArgument(Args.At(1));
    const bool dryRun = Args.Has("dry-run");
    // A dry run writes nothing and so takes no writer lock.
    zebtable::Session database(path, dryRun ? zebtable::Session::Access::Read : zebtable::Session::Access::Write);
    // The damage check runs only when the file will be written; a dry run reads a damaged file
    // without refusal.
    if (!dryRun) RefuseDamagedFile(database, Args);
    // PreviewPatch and ApplyPatch return the same outcome shape, so conflict and change reporting
    // below serve both.
    const zebtable::PatchOutcome outcome =
        dryRun ? zebtable::PreviewPatch(database, patch) : zebtable::ApplyPatch(database, patch);
    // Any conflict prints each as a line on standard output, a count against the patch's change
    // total, and returns ExitFound before --list is looked at.
    if (!outcome.Conflicts.empty()) {
        for (const zebtable::PatchConflict &conflict : outcome.Conflicts) Out() << ConflictLine(conflict) << '\n';
        PrintMessage(std::to_string(outcome.Conflicts.size()) + " of " + std::to_string(patch.ChangeCount()) +
                     " changes conflict; nothing was written.");
        return ExitFound;
    }
    if (Args.Has("list"))
        for (const std::string &change : outcome.Changes) Out() << change << '\n';
    // Three endings: dry run, changes saved, or changes counted but Saved false.
    PrintMessage(std::to_string(outcome.Changes.size()) + (dryRun          ? " changes would be made (dry run)."
                                                           : outcome.Saved ? " changes made and saved."
                                                                           : " changes; nothing to save."));
    return ExitDone;
}

int RunMerge(const Arguments &Args) {
    const std::optional<std::string> output = Args.Value("output");
    // --output is required even when its value is "-", which sends the result to standard output.
    if (!output) throw UsageError("--output is required");
    zebtable::MergePreference prefer = zebtable::MergePreference::None;
    if (const auto side = Args.Value("prefer")) {
        if (*side == "ours") prefer = zebtable::MergePreference::Ours;
        else if (*side == "theirs") prefer = zebtable::MergePreference::Theirs;
        else throw UsageError("--prefer takes ours or theirs, not \"" + *side + "\"");
    }
    // Each input goes through InputPath; since standard input is kept once, two "-" arguments name
    // the same temporary file.
    const std::string base = InputPath(Args.At(0)), ours = InputPath(Args.At(1)), theirs = InputPath(Args.At(2));
    const bool toOutput = IsStandardStream(*output);
    // For standard output the merge writes a temporary file that CopyToOutput sends on after
    // success.
    const std::string out = toOutput ? TemporaryOutputPath() : *output;
    // Each file opened once, one after the other: any two may be one file.
    const zebtable::FirstDatabase baseCells = [&] {
        const zebtable::Session database(base, zebtable::Session::Access::Read);
        return zebtable::FirstDatabase(database, {});
    }();
    const zebtable::Patch theirChanges = [&] {
        const zebtable::Session database(theirs, zebtable::Session::Access::Read);
        // Their side becomes a patch of changes against the base's cells, ready to merge into
        // ours.
        return zebtable::MakePatch(baseCells, database, {});
    }();
    zebtable::MergeOutcome outcome;
    {
        // Ours is opened for writing only when MergeWritesOurs says the output is ours itself;
        // otherwise it is only read.
        zebtable::Session oursDatabase(ours, zebtable::MergeWritesOurs(ours, out) ? zebtable::Session::Access::Write
                                                                                  : zebtable::Session::Access::Read);
        // The enclosing braces destroy oursDatabase before the result is reported or copied out.
        outcome = zebtable::MergeFiles(baseCells, oursDatabase, theirChanges, out, prefer);
    }
    for (const zebtable::MergeConflict &conflict : outcome.Conflicts)
        PrintMessage("conflict: " + conflict.Where + ": base " + conflict.Base + ", ours " + conflict.Ours +
                     ", theirs " + conflict.Theirs +
                     (prefer == zebtable::MergePreference::None   ? ""
                      : prefer == zebtable::MergePreference::Ours ? " (ours kept)"
                                                                  : " (theirs taken)"));
    for (const zebtable::PatchConflict &refused : outcome.Refused) PrintMessage("refused: " + ConflictLine(refused));
    // Unresolved conflicts and refused changes are counted together in the message; the status is
    // ExitFound.
    if (!outcome.Written) {
        PrintMessage(std::to_string(outcome.Conflicts.size() + outcome.Refused.size()) + " conflicts; " + *output +
                     " was not written.");
        return ExitFound;
    }
    if (toOutput) CopyToOutput(out);
    // FromTheirs counts changes taken from the third argument, named as the user gave it.
    PrintMessage(std::to_string(outcome.FromTheirs) + " changes taken from " + Args.At(2) + ", " +
                 std::to_string(outcome.Conflicts.size()) + " conflicts resolved; written to " + *output + ".");
    return ExitDone;
}

// RunDump reads the database and writes its dump to standard output.
int RunDump(const Arguments &Args) {
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    zebtable::WriteDatabaseDump(database, Out());
    return ExitDone;
}

}  // namespace zebtool
