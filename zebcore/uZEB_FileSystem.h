// The file layer: the few things the engine and the library ask of the file
// system besides the safe replacement of a file (zebfile). One implementation
// per platform; every failure raises FileError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeb::fs {

// True when Path names an existing regular file (not a folder).
bool IsExistingFile(const std::string &Path);
// Raises FileError saying why Path names no existing regular file (it is
// missing, a folder, or cannot be reached), in the system's words.
[[noreturn]] void FailNotAFile(const std::string &Path);

// Reads up to Count bytes from the start of the file into Dest, the file
// opened for reading with other writers denied where the platform can. Returns
// the number of bytes read.
size_t ReadFileStart(const std::string &Path, uint8_t *Dest, size_t Count);

// Replaces Buffer with the whole file. Files too large for the 32-bit format
// are refused.
void ReadWholeFile(const std::string &Path, std::vector<uint8_t> &Buffer);

// The registry's rule for paths: equal without regard to letter case, by the
// user locale's case-insensitive comparison. Where the file system tells
// letter case apart, spellings that differ in case must also name the same
// file.
bool SamePath(const std::string &A, const std::string &B);

}  // namespace zeb::fs
