/*
 * Turns an UpdatePlan into the report's text lines. Each function only reads the plan and builds
 * strings; the wording of the last two comes from messages.
 */
#include "expressions/UpdateReport.h"

#include "core/Messages.h"

namespace zebtable {

std::vector<std::string> UpdateSummaryLines(const UpdatePlan &Plan) {
    // "record" is singular only for exactly one picked record.
    return {"table " + Plan.Table + ": " + std::to_string(Plan.Records) + (Plan.Records == 1 ? " record" : " records"),
            "cells changed: " + std::to_string(Plan.Changes.size()),
            "cells unchanged: " + std::to_string(Plan.UnchangedCells)};
}

std::string UpdateChangeLine(const UpdatePlan &Plan, const UpdateChange &Change) {
    // at() throws std::out_of_range when Change.Field is not a position in FieldNames.
    return "record " + std::to_string(Change.Record) + ", " + Plan.FieldNames.at(static_cast<size_t>(Change.Field)) +
           ": " + Change.OldText + " -> " + Change.NewText;
}

std::string UpdateRefusalLine(const UpdateRefusal &Refusal) {
    return "record " + std::to_string(Refusal.Record) + ", " + (Refusal.Field.empty() ? "where" : Refusal.Field) +
           ": " + Refusal.Reason;
}

std::string UnlistedUpdateRefusalsLine(const UpdatePlan &Plan) {
    if (Plan.RefusalCount <= Plan.Refusals.size()) return {};
    return messages::MoreLines(Plan.RefusalCount - Plan.Refusals.size());
}

std::string UpdateNothingWrittenLine(const UpdatePlan &Plan) {
    return messages::NothingWritten(Plan.RefusalCount, Plan.Stopped);
}

}  // namespace zebtable
