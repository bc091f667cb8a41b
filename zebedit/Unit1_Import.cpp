// Importing a CSV, TSV or workbook file into the shown table.
#include "Unit1.h"

namespace zebedit {

void TForm1::ImportData() {}

}  // namespace zebedit
