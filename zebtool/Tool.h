// The tool's entry: the command's name, its arguments, help and version, and
// every error turned into a message and an exit status.
#pragma once

#include <string>
#include <vector>

namespace zebtool {

// Runs the command line (the arguments after the program's name); the exit
// status.
int RunTool(const std::vector<std::string> &Args);

}  // namespace zebtool
