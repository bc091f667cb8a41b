// The comparison of two files through the real program: a file against
// itself (under its own name and another), against changed copies, in each
// output format and as counts.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolFixture.h"

using namespace zebtest;

namespace {

// An empty Part is found in any text.
bool Contains(const std::string &Text, const std::string &Part) { return Text.find(Part) != std::string::npos; }

using ToolMainDiff = ToolTest;
using ToolDiff = ToolTest;

}  // namespace

// A file compared with itself is checked under its own name and as a byte copy, and outside
// Windows also through a symbolic link and a hard link.
TEST_P(ToolMainDiff, AFileAgainstItselfHasNoDifferences) {
    std::vector<std::string> others{db_, dir_.Write("copy.db", ReadFile(db_))};
#if !defined(_WIN32)
    // Other names of the same file, which the library would open as one.
    const std::string link = dir_.File("link.db"), hard = dir_.File("hard.db");
    std::filesystem::create_symlink(db_, link);
    std::filesystem::create_hard_link(db_, hard);
    others.push_back(link);
    others.push_back(hard);
#endif
    for (const std::string &other : others) {
        SCOPED_TRACE(other);
        for (const char *format : {"text", "csv", "json"}) {
            // Status 0 means no difference. CSV still prints its header row, JSON an empty array
            // and text nothing.
            const ToolRun run = RunZebtool({"diff", db_, other, "--format", format});
            EXPECT_EQ(run.Status, 0) << run.Err;
            EXPECT_EQ(run.Out, std::string(format) == "csv"    ? "table,record,field,change,old,new\r\n"
                               : std::string(format) == "json" ? "[]\n"
                                                               : "");
        }
    }
}

TEST_P(ToolMainDiff, ChangedCellsRecordsAndDeletedStatesAreListed) {
    // old keeps the fixture as it was before the four edits below.
    const std::string old = dir_.Write("old.db", ReadFile(db_));
    ASSERT_EQ(RunZebtool({"set", db_, "UNIT", "NAME", "1", "Paladin"}).Status, 0);
    ASSERT_EQ(RunZebtool({"set", db_, "UNIT", "SPD", "1", "0.5"}).Status, 0);
    ASSERT_EQ(RunZebtool({"undelete", db_, "UNIT", "2"}).Status, 0);
    ASSERT_EQ(RunZebtool({"add", db_, "ITEM", "--count", "2"}).Status, 0);

    const ToolRun text = RunZebtool({"diff", old, db_});
    // Status 1 means differences were found. The two records added to ITEM are joined into one
    // range, "records 3 to 4".
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(text.Out,
              "table UNIT, record 1, field NAME: Knight -> Paladin\n"
              "table UNIT, record 1, field SPD: 0.25 -> 0.5\n"
              "table UNIT, record 2: deleted -> live\n"
              "table ITEM, records 3 to 4: only in " +
                  db_ + "\n");

    // --table limits the listing to UNIT. A change of deleted state leaves the field column empty.
    const ToolRun csv = RunZebtool({"diff", old, db_, "--format", "csv", "--table", "UNIT"});
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(csv.Out,
              "table,record,field,change,old,new\r\n"
              "UNIT,1,NAME,cell changed,Knight,Paladin\r\n"
              "UNIT,1,SPD,cell changed,0.25,0.5\r\n"
              "UNIT,2,,deleted changed,deleted,live\r\n");

    // With the files swapped, ITEM's records 3 and 4 are only in the first file, so they are
    // reported as removed, one JSON object each.
    const ToolRun json = RunZebtool({"diff", db_, old, "--format", "json", "--table", "ITEM"});
    EXPECT_EQ(json.Status, 1);
    EXPECT_EQ(json.Out,
              "[\n"
              "{\"table\":\"ITEM\",\"record\":3,\"change\":\"record removed\"},\n"
              "{\"table\":\"ITEM\",\"record\":4,\"change\":\"record removed\"}\n"
              "]\n");

    const ToolRun summary = RunZebtool({"diff", old, db_, "--summary", "--format", "csv"});
    EXPECT_EQ(summary.Status, 1);
    // In UNIT record 1 has two changed cells and record 2 a changed deleted state, so 2 records
    // changed, 2 cells and 1 deleted state.
    EXPECT_EQ(summary.Out,
              "table,in first,in second,records changed,cells changed,deleted changed,records added,records removed,"
              "fields added,fields removed,fields changed\r\n"
              "UNIT,yes,yes,2,2,1,0,0,0,0,0\r\n"
              "ITEM,yes,yes,0,0,0,2,0,0,0,0\r\n");
    // A --table name that neither file holds also ends with status 1.
    EXPECT_EQ(RunZebtool({"diff", old, db_, "--table", "NONE"}).Status, 1);
}

TEST_P(ToolDiff, TablesAndFieldsAddedRemovedOrChangedAreListed) {
    const std::string old = dir_.Write("old.db", BuildImage(spec_));
    DatabaseSpec changed = spec_;
    changed.Tables.erase(changed.Tables.begin() + 1);  // ITEM gone
    TableSpec shop;
    shop.Name = "SHOP";
    shop.Fields = {{3, "ID", 0, 8}};
    changed.Tables.push_back(shop);
    auto &fields = changed.Tables[0].Fields;
    // HP keeps offset 115 but narrows to 5 bits, so record 3's 255 reads back as 31, the low five
    // bits.
    fields[4].BitCount = 5;                 // HP narrower
    fields.erase(fields.begin() + 2);       // ATK gone
    // MANA starts at 123, the bit just past HP's original 115 plus 8.
    fields.push_back({3, "MANA", 123, 4});  // MANA new
    const std::string now = dir_.Write("new.db", BuildImage(changed));

    const ToolRun run = RunZebtool({"diff", old, now});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(
        Contains(run.Out, "table UNIT, field ATK: only in " + old + " (Signed Integer, bit offset 71, 12 bits)\n"))
        << run.Out;
    EXPECT_TRUE(Contains(run.Out,
                         "table UNIT, field HP: Unsigned Integer, bit offset 115, 8 bits -> Unsigned Integer, "
                         "bit offset 115, 5 bits\n"))
        << run.Out;
    EXPECT_TRUE(
        Contains(run.Out, "table UNIT, field MANA: only in " + now + " (Unsigned Integer, bit offset 123, 4 bits)\n"))
        << run.Out;
    EXPECT_TRUE(Contains(run.Out, "table UNIT, record 3, field HP: 255 -> 31\n")) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "table ITEM: only in " + old + "\n")) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "table SHOP: only in " + now + "\n")) << run.Out;
    // A field that only moved to another bit is a changed field, not a new one.
    EXPECT_FALSE(Contains(run.Out, "field NAME")) << run.Out;

    const ToolRun summary = RunZebtool({"diff", old, now, "--summary"});
    EXPECT_EQ(summary.Status, 1);
    // The summary pads the table name into a column, hence the spaces before "only in".
    EXPECT_TRUE(Contains(summary.Out, "ITEM   only in " + old)) << summary.Out;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToolMainDiff, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolDiff, ::testing::Bool(), LayoutName);
