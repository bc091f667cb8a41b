// The report of an import plan, as lines of text: the command line prints
// them and the editor's import preview shows them, so both say the same.
#pragma once

#include <string>
#include <vector>

#include "exchange/Import.h"

namespace zebtable {

// "table ITEM: 3 rows of data", "records matched: 2", "cells changed: 4",
// "cells unchanged: 1", "records added: 1 (7)".
std::vector<std::string> ImportSummaryLines(const ImportPlan &Plan);

// "line 3, record 2, COST: 1.5 -> 2" for the changed cell at Index.
std::string ImportChangeLine(const ImportPlan &Plan, size_t Index);

// "line 4, column "COST", value "x": <reason>", or "line 4: <reason>" for a
// refusal of the row as a whole.
std::string ImportRefusalLine(const ImportRefusal &Refusal);

// After the refusal lines: "... and N more" when the plan lists fewer
// refusals than it counts (empty otherwise), then "Nothing was written: N
// refusals."
std::string UnlistedRefusalsLine(const ImportPlan &Plan);
std::string NothingWrittenLine(const ImportPlan &Plan);

}  // namespace zebtable
