/*
 * Turns an import plan into the lines of its report: a summary of counts, one line for each
 * changed cell, one for each listed refusal, then closing lines about refusals not listed and
 * nothing written. Changed cells are fetched one at a time through ChangedCell, so a cell's texts
 * are only made when its line is asked for.
 */
#include "exchange/ImportReport.h"

#include "core/Messages.h"

namespace zebtable {

std::vector<std::string> ImportSummaryLines(const ImportPlan &Plan) {
    std::string added = "records added: " + std::to_string(Plan.Additions.size());
    // The first record index is preceded by " (" and the rest by ", "; additions of records 7 and
    // 9 give "records added: 2 (7, 9)", and none gives "records added: 0" with no parentheses.
    for (size_t i = 0; i < Plan.Additions.size(); ++i)
        added += (i ? ", " : " (") + std::to_string(Plan.Additions[i].Record);
    if (!Plan.Additions.empty()) added += ")";
    return {"table " + Plan.Table + ": " + std::to_string(Plan.DataRows) + " rows of data",
            "records matched: " + std::to_string(Plan.MatchedRecords),
            "cells changed: " + std::to_string(Plan.ChangedCellCount()),
            "cells unchanged: " + std::to_string(Plan.UnchangedCells), added};
}

std::string ImportChangeLine(const ImportPlan &Plan, size_t Index) {
    const ImportCellChange change = Plan.ChangedCell(Index);
    std::string line = "line " + std::to_string(change.Line) + ", record " + std::to_string(change.Record) + ", " +
                       Plan.FieldNames[static_cast<size_t>(change.Field)] + ": ";
    line += change.OldText;
    line += " -> ";
    line += change.NewText;
    return line;
}

std::string ImportRefusalLine(const ImportRefusal &Refusal) {
    std::string line = "line " + std::to_string(Refusal.Line);
    // An empty Column marks a refusal of the whole row, so neither column nor value is shown.
    if (!Refusal.Column.empty()) line += ", column \"" + Refusal.Column + "\", value \"" + Refusal.Value + "\"";
    return line + ": " + Refusal.Reason;
}

std::string UnlistedRefusalsLine(const ImportPlan &Plan) {
    // Empty when every counted refusal is listed; a count of 100005 with 100000 listed gives
    // MoreLines(5).
    if (Plan.RefusalCount <= Plan.Refusals.size()) return {};
    return messages::MoreLines(Plan.RefusalCount - Plan.Refusals.size());
}

std::string NothingWrittenLine(const ImportPlan &Plan) { return messages::NothingWritten(Plan.RefusalCount); }

}  // namespace zebtable
