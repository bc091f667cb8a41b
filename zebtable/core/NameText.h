// Table and field names as the front ends show them and take them back: in
// the form of a string cell's text (the name's characters in UTF-8, or "$"
// and the hex of its bytes when it holds a control character or begins with
// "$"), so that every name printed can be typed and finds its table or field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"

namespace zebtable {

std::string NameText(std::string_view Name);

// The table or field that calls by that name reach (the first of the name)
// whose shown name is Text; none when there is none.
std::optional<TableInfo> FindTableByText(const std::vector<TableInfo> &Tables, std::string_view Text);
const FieldInfo *FindFieldByText(const std::vector<FieldInfo> &Fields, std::string_view Text);

}  // namespace zebtable
