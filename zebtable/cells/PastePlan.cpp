/*
 * Parses the clipboard as tab-separated rows, drops a first row that names the target columns, and
 * then plans either one value copied into every selected cell or a block laid out from the anchor
 * cell. A reader exception or a block that reaches past the last row or column gives a Refusal
 * with no changes, so nothing is written in part. Each change pairs the field of the cell's column
 * and the record of its row with the cell's text.
 */
#include "cells/PastePlan.h"

#include <algorithm>
#include <exception>

#include "core/Messages.h"
#include "formats/DelimitedReader.h"

namespace zebtable {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A first row that names, cell by cell, the fields of the columns it would
// land on.
bool IsHeaderRow(const Rows &Pasted, const PasteTarget &Target) {
    // With fewer than two rows there is no header: a single row naming the columns is pasted as
    // data, because dropping it would leave nothing to paste.
    if (Pasted.size() < 2) return false;
    const std::vector<std::string> &first = Pasted.front();
    for (size_t c = 0; c < first.size(); ++c) {
        // Widened to 64 bits so that anchor plus offset cannot overflow int; a cell left of column
        // 0 or past the last column makes the row data.
        const int64_t column = int64_t{Target.Anchor.Column} + static_cast<int64_t>(c);
        if (column < 0 || column >= static_cast<int64_t>(Target.Columns.size()) ||
            first[c] != Target.Columns[static_cast<size_t>(column)].Name)
            return false;
    }
    return true;
}

// The field a column shows and the record a row shows; -1 for a cell outside
// the grid, which the batch refuses as no such field or record.
int FieldOf(const PasteTarget &Target, int64_t Column) {
    return Column >= 0 && Column < static_cast<int64_t>(Target.Columns.size())
               ? Target.Columns[static_cast<size_t>(Column)].Field
               : -1;
}
int RecordOf(const PasteTarget &Target, int64_t Row) {
    return Row >= 0 && Row < static_cast<int64_t>(Target.RowRecords.size())
               ? Target.RowRecords[static_cast<size_t>(Row)]
               : -1;
}

}  // namespace

PastePlan PlanPaste(std::string_view ClipboardText, const PasteTarget &Target) {
    PastePlan plan;
    Rows rows;
    try {
        formats::DelimitedReader reader(ClipboardText, formats::DelimitedFormat::Tsv);
        for (std::vector<std::string> row; reader.ReadRow(row);) rows.push_back(row);
    } catch (const std::exception &Error) {
        plan.Refusal = messages::ClipboardNoTable(Error.what());
        return plan;
    }
    // An empty clipboard plans nothing and refuses nothing, so the caller writes no cells.
    if (rows.empty()) return plan;
    if (IsHeaderRow(rows, Target)) rows.erase(rows.begin());

    // Taken only when the selection has at least two cells; with one selected cell, a single value
    // falls through to the block path at the anchor. Selected cells outside the grid get -1, which
    // the batch refuses.
    if (rows.size() == 1 && rows.front().size() == 1 && Target.Selected.size() > 1) {
        for (const PasteTarget::Cell &cell : Target.Selected)
            plan.Changes.push_back({FieldOf(Target, cell.Column), RecordOf(Target, cell.Row), rows.front().front()});
        return plan;
    }
    // The block is as wide as its longest row; a shorter row writes only the cells it has and
    // leaves the rest of its width untouched.
    size_t width = 0;
    for (const auto &row : rows) width = std::max(width, row.size());
    // Example: anchor at row 3, column 2, with 2 rows whose longest has 3 cells, gives lastRow 4
    // and lastColumn 4; with only 4 columns this is refused.
    const int64_t lastRow = int64_t{Target.Anchor.Row} + static_cast<int64_t>(rows.size()) - 1;
    const int64_t lastColumn = int64_t{Target.Anchor.Column} + static_cast<int64_t>(width) - 1;
    // The row edge is tested first, so when both edges are crossed the message reports the rows.
    const bool pastRow = lastRow >= static_cast<int64_t>(Target.RowRecords.size());
    if (pastRow || lastColumn >= static_cast<int64_t>(Target.Columns.size())) {
        plan.Refusal = messages::PastePastEnd(rows.size(), width, pastRow);
        return plan;
    }
    // Changes are produced row by row, left to right, in the order the clipboard gives them.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            plan.Changes.push_back({FieldOf(Target, Target.Anchor.Column + static_cast<int64_t>(c)),
                                    RecordOf(Target, Target.Anchor.Row + static_cast<int64_t>(r)), rows[r][c]});
    return plan;
}

}  // namespace zebtable
