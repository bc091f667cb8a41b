/*
 * Runs zebtool as a child process and waits for it. Its standard output and standard error go to
 * files of their own for each run, and its standard input is a given file or the test's own. The
 * files are read back into a ToolRun and then removed. On Windows the program beside the test
 * executable is started through CreateProcessA, using a quoted command line and inheritable
 * handles. Elsewhere posix_spawn starts ZEBTOOL_PATH, with file actions that open descriptors 0 to
 * 2 in the child.
 */
#include "ToolRunner.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fixture_builder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
// The child gets the test's own environment.
extern char **environ;
#endif

namespace zebtest {
namespace {

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string &Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#if defined(_WIN32)
// When the path has no separator, find_last_of gives npos, and npos + 1 wraps to 0, so only
// "zebtool.exe" is left.
std::string ToolPath() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string self(path, length);
    return self.substr(0, self.find_last_of("\\/") + 1) + "zebtool.exe";
}

// One argument of a command line as the C runtime splits it again.
std::string Quote(const std::string &Arg) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : Arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

HANDLE Inheritable(const std::string &Path) {
    // The TRUE member makes the handle inheritable by the child. CREATE_ALWAYS empties an output
    // file left by an earlier run.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileA(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Spawn(const std::vector<std::string> &Args, const std::string &In, const std::string &Out, const std::string &Err,
          const std::string &Folder) {
    std::string line = Quote(ToolPath());
    for (const std::string &arg : Args) line += " " + Quote(arg);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    startup.hStdInput = In.empty() ? ::GetStdHandle(STD_INPUT_HANDLE)
                                   : ::CreateFileA(In.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.hStdOutput = Inheritable(Out);
    startup.hStdError = Inheritable(Err);
    PROCESS_INFORMATION process{};
    // line.data() is passed because CreateProcessA may write into the command line buffer. Handle
    // inheritance is on, so the child receives the three standard handles.
    const BOOL started = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          Folder.empty() ? nullptr : Folder.c_str(), &startup, &process);
    ::CloseHandle(startup.hStdOutput);
    ::CloseHandle(startup.hStdError);
    if (!In.empty()) ::CloseHandle(startup.hStdInput);
    if (!started) throw std::runtime_error("cannot start " + ToolPath());
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return static_cast<int>(status);
}
#else
int Spawn(const std::vector<std::string> &Args, const std::string &In, const std::string &Out, const std::string &Err,
          const std::string &Folder) {
    // argv[0] is the tool's path, and the char pointers stay valid only while argv lives, which it
    // does until posix_spawn has returned.
    std::vector<std::string> argv{ZEBTOOL_PATH};
    argv.insert(argv.end(), Args.begin(), Args.end());
    std::vector<char *> pointers;
    for (std::string &arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The descriptors are opened in the child before the program starts, with output files created
    // or truncated with mode 0644.
    if (!In.empty()) posix_spawn_file_actions_addopen(&actions, 0, In.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn_file_actions_addchdir_np is a non-standard extension that changes the child's
    // working folder.
    if (!Folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, Folder.c_str());
    pid_t child = 0;
    const int error = posix_spawn(&child, ZEBTOOL_PATH, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " ZEBTOOL_PATH);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, as shells do.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

}  // namespace

ToolRun RunZebtool(const std::vector<std::string> &Args, const std::string &Input, const std::string &Folder) {
    // The child writes into files: no pipe to fill, however much it writes.
    // Each run has its own, so that runs may start from several threads.
    static TempDir outputs;
    static std::atomic<int> runs{0};
    // The counter gives each run its own pair of files, so runs started from several threads do
    // not share output files.
    const std::string number = std::to_string(++runs);
    const std::string out = outputs.File("stdout" + number), err = outputs.File("stderr" + number);
    ToolRun run;
    run.Status = Spawn(Args, Input, out, err, Folder);
    run.Out = Slurp(out);
    run.Err = Slurp(err);
    // The files are removed once read, so the static folder does not grow with each run.
    std::remove(out.c_str());
    std::remove(err.c_str());
#if defined(_WIN32)
    // Standard error is a text stream there, as for every console program:
    // its lines end in CRLF. Standard output is written as bytes.
    for (size_t at = run.Err.find("\r\n"); at != std::string::npos; at = run.Err.find("\r\n", at)) run.Err.erase(at, 1);
#endif
    return run;
}

}  // namespace zebtest
