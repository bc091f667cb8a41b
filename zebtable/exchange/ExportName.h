// The file an export of a table writes: named after the table, in a folder
// the caller chooses, whatever characters the stored name holds.
#pragma once

#include <string>
#include <string_view>

namespace zebtable {

// The table's name with every character that is not an ASCII letter, a
// digit, "-" or "_" replaced by "_" (an empty name becomes "_"), followed by
// Extension (".xls"). It never names a folder or leaves the folder it is
// joined to.
std::string ExportFileName(std::string_view TableName, std::string_view Extension);

}  // namespace zebtable
