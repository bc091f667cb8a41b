// update through the real program: assignments that see the record as it
// was, a where filter, deleted records only when asked, refusals that leave
// the file byte for byte as it was, and the statuses of wrong usage.
#include <gtest/gtest.h>

#include "ToolFixture.h"

using namespace zebtest;

namespace {

using ToolMainUpdate = ToolTest;

}  // namespace

TEST_P(ToolMainUpdate, WritesEveryChangeOnceOrNothing) {
    const Bytes before = ReadFile(db_);
    // Record 3's HP of 255 cannot grow: nothing is written.
    ToolRun run = RunZebtool({"update", db_, "UNIT", "--set", "HP=HP + 10", "--set", "ATK=HP", "--where", "LVL == 5"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "table UNIT: 2 records\ncells changed: 3\ncells unchanged: 0\n");
    EXPECT_EQ(run.Err,
              "zebtool: record 3, HP: out of range: the field holds 0 to 255\n"
              "zebtool: Nothing was written: 1 refusal.\n");
    EXPECT_EQ(ReadFile(db_), before);

    // HP < 200 drops record 3. ATK becomes 100, not 110, so assignments see the record before any
    // change. --list prints each change before the "saved" line.
    run = RunZebtool({"update", db_, "UNIT", "--set", "HP=HP + 10", "--set", "ATK=HP", "--where",
                      "LVL == 5 and HP < 200", "--list"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "table UNIT: 1 record\ncells changed: 2\ncells unchanged: 0\n"
              "record 0, HP: 100 -> 110\nrecord 0, ATK: -3 -> 100\nsaved " +
                  db_ + "\n");
    EXPECT_EQ(Get("UNIT", "HP", 0), "110\n");
    EXPECT_EQ(Get("UNIT", "ATK", 0), "100\n");
    // Record 1 has LVL 9, so the filter never reaches it.
    EXPECT_EQ(Get("UNIT", "HP", 1), "200\n");
    ExpectSound(db_);
}

TEST_P(ToolMainUpdate, DeletedRecordsOnlyWhenAskedAndADryRunWritesNothing) {
    const Bytes before = ReadFile(db_);
    for (const bool deleted : {false, true}) {
        // Without --include-deleted only the 3 live records are visited: 2 names change and 1 is
        // left as it was. With it, deleted record 2 (Ghost) is visited too, giving 4 records and 3
        // changes.
        std::vector<std::string> args = {"update", db_, "UNIT", "--set", "NAME=NAME:upper()", "--dry-run", "--list"};
        if (deleted) args.push_back("--include-deleted");
        const ToolRun run = RunZebtool(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        // The name with a control character shows its bytes in hex, upper case already.
        EXPECT_EQ(run.Out, std::string("table UNIT: ") + (deleted ? "4" : "3") +
                               " records\ncells changed: " + (deleted ? "3" : "2") +
                               "\ncells unchanged: 1\nrecord 0, NAME: Archer -> ARCHER\n"
                               "record 1, NAME: Knight -> KNIGHT\n" +
                               (deleted ? "record 2, NAME: Ghost -> GHOST\n" : "") + "dry run: nothing was written\n");
    }
    EXPECT_EQ(ReadFile(db_), before);
    // An assignment that yields the same values changes no cell, and the file is not opened for
    // writing: status 0.
    const ToolRun run = RunZebtool({"update", db_, "UNIT", "--set", "HP=HP"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              "table UNIT: 3 records\ncells changed: 0\ncells unchanged: 3\n"
              "nothing to change: the file was not touched\n");
    EXPECT_EQ(ReadFile(db_), before);
}

TEST_P(ToolMainUpdate, ALoopEndsWithItsReasonAndWrongUsageWithStatusTwo) {
    const Bytes before = ReadFile(db_);
    // An endless loop is stopped by the evaluation budget with status 1. The error names record 0,
    // and evaluation stops there, so no later record is evaluated.
    ToolRun run = RunZebtool({"update", db_, "UNIT", "--set", "HP=(function() while true do end end)()"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("record 0, HP: the expression ran past its budget of"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("the records after the last one listed were not evaluated"), std::string::npos) << run.Err;

    // Each of these must be wrong usage, status 2, with the quoted text in the error. Unbalanced
    // parentheses in --where are refused as unreadable rather than run.
    const struct {
        std::vector<std::string> Args;
        const char *Says;
    } usages[] = {
        {{"update", db_, "UNIT"}, "at least one --set"},
        {{"update", db_, "UNIT", "--set", "HP"}, "--set takes FIELD=EXPRESSION, not \"HP\""},
        {{"update", db_, "UNIT", "--set", "HP=HP +"}, "The expression \"HP +\" cannot be read"},
        {{"update", db_, "UNIT", "--set", "HP=1", "--where", "os.exit()) or (1"}, "cannot be read"},
    };
    for (const auto &usage : usages) {
        run = RunZebtool(usage.Args);
        EXPECT_EQ(run.Status, 2) << usage.Says;
        EXPECT_NE(run.Err.find(usage.Says), std::string::npos) << run.Err;
    }
    // An unknown field is status 1, not 2. After all the refused runs the file must still be byte
    // for byte as it was.
    run = RunZebtool({"update", db_, "UNIT", "--set", "DEF=1"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "zebtool: Table UNIT has no field DEF.\n");
    EXPECT_EQ(ReadFile(db_), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToolMainUpdate, ::testing::Bool(), LayoutName);
