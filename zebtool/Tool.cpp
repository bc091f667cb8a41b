/*
 * Dispatches a command line: RunTool handles version and help words first, then finds the command;
 * RunCommand parses the remaining words with that command's options and checks the argument count
 * before calling Run; errors are turned into messages and exit statuses.
 */
#include "Tool.h"

#include <iostream>
#include <new>

#include "Commands.h"
#include "Console.h"
#include "core/ActionError.h"

#ifndef ZEBTOOL_VERSION
// Used when the build defines no version.
#define ZEBTOOL_VERSION "unknown"
#endif

namespace zebtool {
namespace {

constexpr std::string_view Statuses =
    "Commands that write refuse a file that the check finds damaged (its lines on standard error,\n"
    "status 1): a save rewrites every check word and would hide the damage. --force writes anyway.\n"
    "Writers of one file take turns (each waits up to 10 seconds for another), and none replaces a\n"
    "file that another program changed since it was read.\n"
    "Exit status: 0 done (for check and diff: nothing found); 1 problems or differences found, or\n"
    "input refused; 2 wrong usage, or a file that cannot be opened or saved.\n";

void PrintOverview(std::ostream &Out) {
    Out << "zebtool: the command line of the zeb database files, for scripts and batch edits.\n\n"
           "usage: zebtool COMMAND ARGUMENTS...\n\n"
           "Commands:\n";
    for (const Command &command : AllCommands()) {
        std::string name(command.Name);
        // Names are padded, or cut, to ten characters so the summaries line up.
        name.resize(10, ' ');
        Out << "  " << name << command.Summary << '\n';
    }
    Out << "  help      help on a command: zebtool help COMMAND (or zebtool COMMAND --help)\n"
           "  -V, --version  the program's version (also after any command; -h is --help)\n\n"
           "Tables and fields are named as `info` and `fields` print them. Output goes to standard\n"
           "output, messages to standard error; every change is saved through a whole-file replacement\n"
           "that never leaves the file half written.\n\n"
        << Statuses;
}

void PrintCommandHelp(const Command &Command) {
    Out() << "usage: zebtool " << Command.Usage << "\n\n" << Command.Details << "\n\n" << Statuses;
}

int PrintVersion() {
    Out() << "zebtool " << ZEBTOOL_VERSION << '\n';
    return ExitDone;
}

// Prints the message, prefixed by the command name when there is one, then the usage line on
// standard error, and returns ExitFailed.
int Usage(const Command *Command, const std::string &Message) {
    PrintMessage((Command ? std::string(Command->Name) + ": " : std::string()) + Message);
    PrintMessage(Command ? "usage: zebtool " + std::string(Command->Usage) + "  (zebtool help " +
                               std::string(Command->Name) + ")"
                         : std::string("usage: zebtool COMMAND ARGUMENTS...  (zebtool help)"));
    return ExitFailed;
}

int Help(const std::vector<std::string> &Args) {
    // Args[0] is the help word itself: one entry prints the overview, two ask about the named
    // command.
    if (Args.size() > 2) return Usage(nullptr, "help takes at most one command");
    if (Args.size() == 1) {
        PrintOverview(Out());
        return ExitDone;
    }
    const Command *command = FindCommand(Args[1]);
    if (!command) return Usage(nullptr, "no command \"" + Args[1] + "\"");
    PrintCommandHelp(*command);
    return ExitDone;
}

int RunCommand(const Command &Command, const std::vector<std::string> &Args) {
    // The command name is dropped; the rest is parsed against the command's own options.
    const Arguments arguments(std::vector<std::string>(Args.begin() + 1, Args.end()), Command.Options);
    // Help and version are checked before the argument count, so "zebtool apply --help" works with
    // no file given.
    if (arguments.HelpAsked()) {
        PrintCommandHelp(Command);
        return ExitDone;
    }
    if (arguments.VersionAsked()) return PrintVersion();
    const size_t count = arguments.Positional().size();
    if (count < Command.MinArguments) throw UsageError("too few arguments");
    if (count > Command.MaxArguments) throw UsageError("too many arguments");
    return Command.Run(arguments);
}

}  // namespace

int RunTool(const std::vector<std::string> &Args) {
    if (Args.empty()) {
        // With no arguments the overview goes to standard error, since this is a usage failure.
        PrintOverview(std::cerr);
        return ExitFailed;
    }
    const std::string &name = Args.front();
    if (name == "--version" || name == "-V") return PrintVersion();
    if (name == "help" || name == "--help" || name == "-h") return Help(Args);
    const Command *command = FindCommand(name);
    if (!command) return Usage(nullptr, "no command \"" + name + "\"");
    // Order matters: UsageError prints usage, FileActionError is caught before ActionError and
    // gives ExitFailed while ActionError gives ExitFound, and bad_alloc is caught before
    // std::exception to print a fixed message.
    try {
        return RunCommand(*command, Args);
    } catch (const UsageError &Error) {
        return Usage(command, Error.what());
    } catch (const zebtable::FileActionError &Error) {
        PrintMessage(Error.what());
        return ExitFailed;
    } catch (const zebtable::ActionError &Error) {
        PrintMessage(Error.what());
        return ExitFound;
    } catch (const std::bad_alloc &) {
        PrintMessage("Out of memory.");
        return ExitFailed;
    } catch (const std::exception &Error) {
        PrintMessage(Error.what());
        return ExitFailed;
    }
}

}  // namespace zebtool
