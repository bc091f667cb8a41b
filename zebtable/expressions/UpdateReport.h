// The lines that report a bulk edit's plan, for the command line, the
// editor's preview and the Python module's errors alike.
#pragma once

#include <string>
#include <vector>

#include "expressions/TableUpdate.h"

namespace zebtable {

// "table UNIT: 3 records", "cells changed: 2", "cells unchanged: 1".
std::vector<std::string> UpdateSummaryLines(const UpdatePlan &Plan);
// "record 3, ATK: 20 -> 40".
std::string UpdateChangeLine(const UpdatePlan &Plan, const UpdateChange &Change);
// "record 1, ATK: out of range: ..."; "record 1, where: ..." for the where
// expression.
std::string UpdateRefusalLine(const UpdateRefusal &Refusal);
// The refusals the plan counts but does not list; empty when none.
std::string UnlistedUpdateRefusalsLine(const UpdatePlan &Plan);
// "Nothing was written: 2 refusals." (with why the edit stopped early).
std::string UpdateNothingWrittenLine(const UpdatePlan &Plan);

}  // namespace zebtable
