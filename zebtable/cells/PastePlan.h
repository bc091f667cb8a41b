// A paste onto the grid, planned before anything is written: which cells
// the clipboard's text goes to. The text is what spreadsheets copy, UTF-8:
// rows of tab-separated cells, quoted where a cell holds a tab, a quote or a
// line break. One value pasted over a selection of several cells fills each
// of them; anything else is a block from the anchor cell on, which may reach
// neither past the last row shown nor past the last column (a paste never
// adds records or fields). A first row that names the fields of the columns
// it lands on, as a copy of whole columns has, is no data and is left out.
//
// Rows and columns are the grid's as the front end counts them; each column
// says which field it shows and each row which record, so that the plan
// follows whatever order the front end shows them in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cells/CellBatch.h"

namespace zebtable {

struct PasteTarget {
    struct Column {
        int Field = 0;     // list position of the field in the table
        std::string Name;  // the field's name as shown (NameText)
    };
    struct Cell {
        int Row = 0, Column = 0;
    };
    Cell Anchor;                  // the focused cell
    std::vector<Column> Columns;  // every column, in the front end's order
    std::vector<int> RowRecords;  // the record of every row shown
    std::vector<Cell> Selected;   // the selected cells
};

struct PastePlan {
    // The cells to write, as typed texts: empty for an empty clipboard.
    std::vector<CellChange> Changes;
    // Why nothing can be pasted, for the user; empty when the plan may be
    // written.
    std::string Refusal;
};

PastePlan PlanPaste(std::string_view ClipboardText, const PasteTarget &Target);

}  // namespace zebtable
