// A database as stable text, for line-by-line comparison (a version control
// system's text conversion): the layout, then per table its counts, its
// fields and one line per record in use, the cells' texts as the grid shows
// them, separated by tabs. The same file always gives the same text.
#pragma once

#include <ostream>

namespace zebtable {

class Session;

void WriteDatabaseDump(const Session &Database, std::ostream &Out);

}  // namespace zebtable
