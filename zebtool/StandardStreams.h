// "-" on the command line: standard input in place of a data file or a
// patch, standard output in place of an output file. The library opens
// databases by path, so a database read from standard input is kept in a
// temporary file for the command's run and removed after it.
#pragma once

#include <string>

namespace zebtool {

inline bool IsStandardStream(const std::string &Path) { return Path == "-"; }

// Path itself, or for "-" the temporary file holding all of standard input
// (read once, whichever argument asks first). Raises FileActionError when
// standard input or the temporary file cannot be read or written.
std::string InputPath(const std::string &Path);

// A temporary file for an output that goes to standard output: the command
// writes it, then CopyToOutput sends its bytes on.
std::string TemporaryOutputPath();
void CopyToOutput(const std::string &Path);

// Removes the temporary files; called once as the program ends.
void RemoveTemporaryFiles();

}  // namespace zebtool
