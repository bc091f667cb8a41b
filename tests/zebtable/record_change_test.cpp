// The four actions that change records (the record commands, a held
// session, a patch and an import) refuse the same change with the same
// words, and leave the file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "changes/Patch.h"
#include "changes/PatchApply.h"
#include "core/ActionError.h"
#include "core/HeldSession.h"
#include "core/Session.h"
#include "exchange/Import.h"
#include "fixture_builder.h"
#include "records/RecordCommands.h"

using namespace zebtable;
using zebtest::Bytes;

namespace {

class RecordChangeTest : public ::testing::Test {
  protected:
    RecordChangeTest() {
        // Every slot in use and the table at its largest: no add can land.
        zebtest::TableSpec full;
        full.Name = "FULL";
        full.RecordSize = 1;
        full.Fields = {{3, "B", 0, 8}};
        full.Records.assign(65535, Bytes{1});
        zebtest::TableSpec unit;
        unit.Name = "UNIT";
        unit.RecordSize = 2;
        unit.Fields = {{3, "HP", 0, 16}};
        unit.Records = {zebtest::Record(2), zebtest::Record(2)};
        zebtest::DatabaseSpec spec;
        spec.Tables = {full, unit};
        path_ = dir_.Write("records.db", zebtest::BuildImage(spec));
    }

    // The message of the ActionError that Action raises in a writing session.
    std::string Refusal(const std::function<void(Session &)> &Action) {
        Session database(path_, Session::Access::Write);
        try {
            Action(database);
        } catch (const ActionError &Error) {
            return Error.what();
        }
        ADD_FAILURE() << "the change was made";
        return {};
    }
    std::string HeldRefusal(const std::function<void(HeldSession &)> &Action) {
        HeldSession held(path_, Session::Access::Write);
        try {
            Action(held);
        } catch (const ActionError &Error) {
            return Error.what();
        }
        ADD_FAILURE() << "the change was made";
        return {};
    }

    zebtest::TempDir dir_;
    std::string path_;
};

TEST_F(RecordChangeTest, AnAddToAFullTableReadsTheSameEverywhere) {
    const std::string sentence =
        "No record could be added to table FULL: every slot is in use and the table cannot grow.";
    const Bytes before = zebtest::ReadFile(path_);

    EXPECT_EQ(Refusal([](Session &Database) { AddRecord(Database, "FULL"); }), sentence) << "record command";
    EXPECT_EQ(HeldRefusal([](HeldSession &Held) { Held.AddRecord("FULL"); }), sentence) << "held session";

    Patch patch;
    PatchTable table;
    table.Name = "FULL";
    PatchChange add;
    add.What = PatchChange::Kind::Add;
    add.Record = "65535";
    add.Values = {{"B", "7"}};
    table.Changes.push_back(add);
    patch.Tables.push_back(table);
    EXPECT_EQ(Refusal([&](Session &Database) { ApplyPatch(Database, patch); }), sentence) << "patch";

    // An import refuses the row with the same words, as a reason.
    ImportRequest request;
    request.Table = "FULL";
    const std::string data = "REC #,B\n,7\n";
    request.DataPath = dir_.Write("add.csv", Bytes(data.begin(), data.end()));
    request.AddUnmatched = true;
    Session database(path_, Session::Access::Read);
    const ImportPlan plan = PlanImport(database, request);
    ASSERT_EQ(plan.Refusals.size(), 1u);
    EXPECT_EQ("N" + plan.Refusals.front().Reason.substr(1) + ".", sentence) << "import";

    EXPECT_EQ(zebtest::ReadFile(path_), before);
}

TEST_F(RecordChangeTest, ARecordTheTableLacksReadsTheSameEverywhere) {
    const std::string sentence = "Table UNIT has no record 2.";
    EXPECT_EQ(Refusal([](Session &Database) { RemoveRecord(Database, "UNIT", 2); }), sentence);
    EXPECT_EQ(Refusal([](Session &Database) { SetRecordDeleted(Database, "UNIT", -1, true); }),
              "Table UNIT has no record -1.");
    EXPECT_EQ(HeldRefusal([](HeldSession &Held) { Held.RemoveRecord("UNIT", 2); }), sentence);
    EXPECT_EQ(HeldRefusal([](HeldSession &Held) { Held.SetRecordDeleted("UNIT", 2, false); }), sentence);
}

}  // namespace
