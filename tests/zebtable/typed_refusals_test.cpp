// A text typed whole that is empty or unfinished is refused for the same
// reason whichever action writes it: a batch, a held session, a patch and a
// lookup by value all take the reason from the input rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cells/CellBatch.h"
#include "changes/Patch.h"
#include "changes/PatchApply.h"
#include "core/ActionError.h"
#include "core/HeldSession.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "fixture_builder.h"
#include "records/RecordQuery.h"

using namespace zebtable;
using zebtest::Bytes;

namespace {

// One typed text, the field it goes into, and the bare refusal reason that every writer must carry
// inside its own wording.
struct TypedCase {
    const char *Name;
    int Field;  // 0 NAME (string), 1 HP (unsigned)
    std::string Text;
    std::string Reason;
};

class TypedRefusalsTest : public ::testing::TestWithParam<TypedCase> {
  protected:
    // The fixture builds a one-table file with two zeroed 10-byte records. NAME covers bits 0 to
    // 63 and HP covers the 16 bits after it. Each test writes it into its own temporary directory.
    TypedRefusalsTest() {
        zebtest::TableSpec t;
        t.Name = "UNIT";
        t.RecordSize = 10;
        t.Fields = {{0, "NAME", 0, 64}, {3, "HP", 64, 16}};
        t.Records = {zebtest::Record(10), zebtest::Record(10)};
        zebtest::DatabaseSpec spec;
        spec.Tables = {t};
        path_ = dir_.Write("typed.db", zebtest::BuildImage(spec));
    }

    const char *FieldName() const { return GetParam().Field == 0 ? "NAME" : "HP"; }

    zebtest::TempDir dir_;
    std::string path_;
};

// The same text goes through each writer in turn. Each block closes its session before the next
// one opens. The final byte comparison proves that no writer changed the file.
TEST_P(TypedRefusalsTest, EveryWriterGivesTheRulesReason) {
    const TypedCase &c = GetParam();
    const Bytes before = zebtest::ReadFile(path_);
    {
        Session database(path_, Session::Access::Write);
        const BatchResult batch = WriteCellChanges(database, "UNIT", {{c.Field, 1, c.Text}}, ".");
        ASSERT_EQ(batch.Refused.size(), 1u);
        EXPECT_EQ(batch.Refused.front().Reason, c.Reason) << "batch";
    }
    {
        HeldSession held(path_, Session::Access::Write);
        try {
            held.SetCell("UNIT", FieldName(), 1, c.Text);
            ADD_FAILURE() << "the held session wrote " << c.Text;
        } catch (const CellRefused &Error) {
            // The held session's message is the cell's place, then ": ", then the reason.
            EXPECT_EQ(std::string(Error.what()), messages::CellPlace("UNIT", 1, FieldName()) + ": " + c.Reason)
                << "held";
        }
    }
    // A patch types the empty string of a string field as $00: it has no
    // empty text to refuse there.
    if (!(c.Field == 0 && c.Text.empty())) {
        const Session database(path_, Session::Access::Read);
        Patch patch;
        PatchTable table;
        table.Name = "UNIT";
        PatchChange change;
        change.Record = "1";
        change.Field = FieldName();
        // Old is the shown text of a zeroed cell, blank or "0". The single expected conflict
        // therefore has to come from refusing New.
        change.Old = c.Field == 0 ? "" : "0";
        change.New = c.Text;
        table.Changes.push_back(change);
        patch.Tables.push_back(table);
        const PatchOutcome outcome = PreviewPatch(database, patch);
        ASSERT_EQ(outcome.Conflicts.size(), 1u);
        EXPECT_EQ(outcome.Conflicts.front().Reason, "refused: " + c.Reason) << "patch";
    }
    // The lookup by value runs only for the number field HP.
    if (c.Field == 1) {
        const Session database(path_, Session::Access::Read);
        const TableInfo unit = ReadTables(database).front();
        try {
            FindRecordsHolding(database, unit, ReadFields(database, unit)[1], c.Text);
            ADD_FAILURE() << "the lookup took " << c.Text;
        } catch (const ActionError &Error) {
            const std::string message = Error.what();
            // Only the text after the last ": " is compared. It is the reason followed by a
            // period.
            EXPECT_EQ(message.substr(message.rfind(": ") + 2), c.Reason + ".") << "lookup";
        }
    }
    EXPECT_EQ(zebtest::ReadFile(path_), before);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedRefusalsTest,
                         ::testing::Values(TypedCase{"EmptyNumber", 1, "", "empty"},
                                           TypedCase{"SignAlone", 1, "-", "not a whole value"},
                                           TypedCase{"HexPrefixAlone", 1, "0x", "not a whole value"},
                                           TypedCase{"EmptyString", 0, "", "empty (the empty string is typed $00)"},
                                           TypedCase{"OddHexDigits", 0, "$414", "not a whole value"}),
                         [](const ::testing::TestParamInfo<TypedCase> &Info) { return std::string(Info.param.Name); });

}  // namespace
