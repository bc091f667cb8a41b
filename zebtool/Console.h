// Standard output and standard error of the tool. Output is the data a
// command produces, written as bytes (UTF-8, no line-end translation on
// Windows) through a large buffer; messages go to standard error, one line
// each, after the program's name.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace zebtool {

// Sets the standard streams up; call once, first.
void StartConsole();

// Standard output.
std::ostream &Out();

// Writes what Out() buffers. False, with a message on standard error, when
// standard output could not be written (a full disk, a closed pipe).
bool FinishOutput();

// "zebtool: Message" on standard error.
void PrintMessage(std::string_view Message);

// A command-line argument that is text, not a path, as UTF-8: on Windows
// the arguments arrive in the ANSI code page, elsewhere they are UTF-8.
std::string ArgumentText(const std::string &Argument);

}  // namespace zebtool
