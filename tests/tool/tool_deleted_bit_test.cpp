// A field whose bits reach onto the records' deleted bit: a layout the check
// warns of, not damage, so the file is written as any other; no write
// through the field ever changes a record's deleted state.
#include <gtest/gtest.h>

#include <string>

#include "ToolRunner.h"
#include "fixture_builder.h"

namespace zebtest {
namespace {

bool Contains(const std::string &Text, const std::string &Part) { return Text.find(Part) != std::string::npos; }

class DeletedBitField : public ::testing::TestWithParam<bool> {
  protected:
    DeletedBitField() {
        // HI holds the record's last byte, whose bit 7 is the deleted bit;
        // NOTE, a text field, the same byte.
        TableSpec t;
        t.Name = "T";
        t.RecordSize = 2;
        t.Fields = {{3, "LO", 0, 8}, {3, "HI", 8, 8}, {0, "NOTE", 8, 8}};
        Bytes live = Record(2), deleted = Record(2);
        live[1] = 0x10;
        deleted[1] = 0x05;
        MarkDeleted(deleted);
        t.Records = {live, deleted};
        DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = {t};
        db_ = dir_.Write("bit.db", BuildImage(spec));
    }
    std::string Data(const std::string &Text) const { return dir_.Write("data.csv", Bytes(Text.begin(), Text.end())); }

    TempDir dir_;
    std::string db_;
};

TEST_P(DeletedBitField, IsWarnedOfAndNeverChangesARecordsDeletedState) {
    const ToolRun check = RunZebtool({"check", db_});
    EXPECT_EQ(check.Status, 0) << check.Out;
    EXPECT_TRUE(Contains(check.Out, "warning: table T, field HI: reaches onto the records' deleted bit (bit 15)"))
        << check.Out;
    EXPECT_TRUE(Contains(check.Out, "\nok\n")) << check.Out;

    const Bytes before = ReadFile(db_);
    const struct {
        std::vector<std::string> Command;
        const char *Says;
    } refused[] = {
        {{"set", db_, "T", "HI", "0", "200"}, "would mark the record deleted"},
        {{"set", db_, "T", "HI", "1", "5"}, "would mark the record live"},
        {{"set", db_, "T", "NOTE", "0", "$C1"}, "would mark the record deleted"},
        {{"set", db_, "T", "NOTE", "1", "$00"}, "would mark the record live"},
        {{"import", db_, "T", Data("REC #,HI\n1,130\n0,200\n")}, "would mark the record deleted"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.Command[3] + " " + r.Command.back());
        const ToolRun run = RunZebtool(r.Command);
        EXPECT_NE(run.Status, 0);
        EXPECT_TRUE(Contains(run.Err, r.Says)) << run.Err;
        EXPECT_EQ(ReadFile(db_), before);
    }
    // Values that keep each record's state are written; the file stays sound.
    for (const std::vector<std::string> &command : {std::vector<std::string>{"set", db_, "T", "HI", "0", "127"},
                                                    {"set", db_, "T", "HI", "1", "129"},
                                                    {"set", db_, "T", "NOTE", "0", "A"},
                                                    {"set", db_, "T", "LO", "1", "9"}}) {
        const ToolRun run = RunZebtool(command);
        EXPECT_EQ(run.Status, 0) << run.Err;
    }
    EXPECT_EQ(RunZebtool({"get", db_, "T", "HI", "0"}).Out, "65\n");
    EXPECT_EQ(RunZebtool({"get", db_, "T", "HI", "1"}).Out, "129\n");
    const ToolRun after = RunZebtool({"check", db_});
    EXPECT_EQ(after.Status, 0) << after.Out;
    EXPECT_EQ(CheckWordProblems(ReadFile(db_), GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, DeletedBitField, ::testing::Bool());

}  // namespace
}  // namespace zebtest
