// Whether a database file may be written, asked before a front end offers
// to change it: a save replaces the file, so the file must have a write
// permission bit (a file without any counts as read-only for every user,
// root included) and its folder must take a new file.
#pragma once

#include <string>

namespace zebtable {

bool MayReplaceFile(const std::string &Path);

// Whether two paths name one file (the same text, or links to one file):
// a merge into ours itself writes ours in place.
bool SameFile(const std::string &A, const std::string &B);

}  // namespace zebtable
