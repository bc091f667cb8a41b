// Runs the real zebtool program as a child process, as a script would, and
// gives back its exit status and what it wrote to standard output and
// standard error. The program lies beside the test program on Windows (in
// bin/, with zebcore.dll) and where the build put it elsewhere. On Windows
// the lines of standard error, a text stream there, end in LF here too.
#pragma once

#include <string>
#include <vector>

namespace zebtest {

struct ToolRun {
    int Status = -1;
    std::string Out, Err;
};

// Input, when given, is the path of the file the child reads as standard input.
ToolRun RunZebtool(const std::vector<std::string> &Args, const std::string &Input = {});

}  // namespace zebtest
