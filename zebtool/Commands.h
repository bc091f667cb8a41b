// The commands of the tool, their help and the exit statuses they share.
#pragma once

#include <string_view>
#include <vector>

#include "CommandLine.h"

namespace zebtool {

// 0: done (for check and diff: nothing found). 1: problems or differences
// found, or input refused. 2: wrong usage, or a file that cannot be opened
// or saved.
enum ExitStatus { ExitDone = 0, ExitFound = 1, ExitFailed = 2 };

struct Command {
    std::string_view Name;
    std::string_view Usage;    // the synopsis, without "zebtool "
    std::string_view Summary;  // one line, for the list of commands
    std::string_view Details;  // what it does, its options and statuses
    std::vector<OptionSpec> Options;
    size_t MinArguments, MaxArguments;  // positional
    int (*Run)(const Arguments &);
};

const std::vector<Command> &AllCommands();
const Command *FindCommand(std::string_view Name);

// The commands, one function each; every one returns its exit status and
// lets ActionError and UsageError go to the caller, which prints them.
int RunInfo(const Arguments &Args);
int RunFields(const Arguments &Args);
int RunExport(const Arguments &Args);
int RunImport(const Arguments &Args);
int RunUpdate(const Arguments &Args);
int RunGet(const Arguments &Args);
int RunSet(const Arguments &Args);
int RunFind(const Arguments &Args);
int RunAdd(const Arguments &Args);
int RunRemove(const Arguments &Args);
int RunDelete(const Arguments &Args);
int RunUndelete(const Arguments &Args);
int RunCompact(const Arguments &Args);
int RunCheck(const Arguments &Args);
int RunDiff(const Arguments &Args);
int RunApply(const Arguments &Args);
int RunMerge(const Arguments &Args);
int RunDump(const Arguments &Args);
int RunStats(const Arguments &Args);
int RunSchema(const Arguments &Args);

}  // namespace zebtool
