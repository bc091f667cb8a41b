// Rows of texts printed as aligned columns, for people: each column as wide
// as its widest text (counted in characters), two spaces between columns.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zebtool {

void PrintColumns(std::ostream &Out, const std::vector<std::vector<std::string>> &Rows);

}  // namespace zebtool
