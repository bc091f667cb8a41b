// zebtool: the command line of the database files. See Tool.h.
#include <string>
#include <vector>

#include "Commands.h"
#include "Console.h"
#include "StandardStreams.h"
#include "Tool.h"

int main(int argc, char **argv) {
    zebtool::StartConsole();
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = zebtool::RunTool(args);
    zebtool::RemoveTemporaryFiles();
    if (!zebtool::FinishOutput()) status = zebtool::ExitFailed;
    return status;
}
