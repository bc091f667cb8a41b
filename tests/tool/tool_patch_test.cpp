// diff --format patch and apply: a patch of every kind of change turns the
// first file into one the comparison finds equal to the second, in both
// layouts, with records named by number or by a key field; a patch that
// does not fit the file changes nothing and lists every conflict's line.
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace zebtest {
namespace {

using Commands = std::vector<std::vector<std::string>>;

// One named set of edits that turns the second file away from the base.
struct EditCase {
    const char *Name;
    Commands Edits;  // zebtool commands run on the second file, whose path replaces "B"
};

// Each case is checked with records named by number and by the NAME key, so every kind of change
// goes through both patch forms.
const EditCase EditCases[] = {
    {"cells",
     {{"set", "B", "UNIT", "NAME", "0", "Ran ger"},
      {"set", "B", "UNIT", "HP", "1", "0"},
      {"set", "B", "UNIT", "SPD", "3", "-0.5"},
      {"set", "B", "ITEM", "PRIC", "2", "1"}}},
    {"control characters and empty strings",
     {{"set", "B", "UNIT", "NAME", "1", "$0A09"},
      {"set", "B", "UNIT", "NAME", "3", "Plain"},
      {"set", "B", "UNIT", "NAME", "0", "$00"}}},
    {"deleted and undeleted", {{"delete", "B", "UNIT", "0"}, {"undelete", "B", "UNIT", "2"}}},
    {"removed records", {{"remove", "B", "UNIT", "0"}, {"remove", "B", "ITEM", "2"}}},
    // ITEM grows; UNIT's record goes into its spare slot while the file the
    // patch is applied to still has a deleted record the library would reuse.
    {"added records",
     {{"add", "B", "ITEM", "--count", "2"},
      {"set", "B", "ITEM", "ID", "4", "99"},
      {"undelete", "B", "UNIT", "2"},
      {"add", "B", "UNIT"},
      {"set", "B", "UNIT", "NAME", "4", "New"},
      {"delete", "B", "UNIT", "4"},
      {"delete", "B", "UNIT", "2"}}},
    // A deleted record added before a live one: the live one must not take
    // the deleted one's place.
    {"a deleted record added, then a live one",
     {{"undelete", "B", "UNIT", "2"},
      {"add", "B", "UNIT", "--count", "2"},
      {"set", "B", "UNIT", "NAME", "5", "Late"},
      {"delete", "B", "UNIT", "4"},
      {"delete", "B", "UNIT", "2"}}},
};

// Unlike the merge tests, commands here carry a "B" placeholder at the file's position.
class ToolPatch : public ToolTest {
  protected:
    // Copies the base file under Name; called again for a name already written, it starts that
    // file over from the base.
    std::string CopyOf(const std::string &Name) const {
        const std::string path = dir_.File(Name);
        WriteFile(path, ReadFile(db_));
        return path;
    }
    // Every argument equal to "B" is replaced by Path, so a cell value of exactly "B" would be
    // replaced too.
    void Run(Commands Edits, const std::string &Path) const {
        for (std::vector<std::string> &command : Edits) {
            for (std::string &arg : command)
                if (arg == "B") arg = Path;
            const ToolRun run = RunZebtool(command);
            ASSERT_EQ(run.Status, 0) << command.front() << ": " << run.Err;
        }
    }
    // Writes the patch text to changes.patch and returns the path Write gives it; diff exits 1
    // because the two files differ, so any other status is a failure.
    std::string MakePatch(const std::string &A, const std::string &B,
                          const std::vector<std::string> &Options = {}) const {
        std::vector<std::string> args{"diff", A, B, "--format", "patch"};
        args.insert(args.end(), Options.begin(), Options.end());
        const ToolRun run = RunZebtool(args);
        EXPECT_EQ(run.Status, 1) << run.Err;
        return Write("changes.patch", run.Out);
    }
};

// Both files are copied fresh for each case, since apply changes a; after applying, a and b must
// compare equal with an empty report.
TEST_P(ToolPatch, AppliedPatchMakesTheFirstFileEqualToTheSecond) {
    for (const bool keyed : {false, true}) {
        for (const EditCase &edit : EditCases) {
            SCOPED_TRACE(std::string(edit.Name) + (keyed ? ", records named by NAME" : ", records by number"));
            const std::string a = CopyOf("a.db"), b = CopyOf("b.db");
            Run(edit.Edits, b);
            const std::string patch =
                MakePatch(a, b, keyed ? std::vector<std::string>{"--key", "NAME"} : std::vector<std::string>{});
            const ToolRun applied = RunZebtool({"apply", a, patch});
            ASSERT_EQ(applied.Status, 0) << applied.Out << applied.Err;
            const ToolRun diff = RunZebtool({"diff", a, b});
            EXPECT_EQ(diff.Status, 0) << diff.Out;
            EXPECT_EQ(diff.Out, "");
            ExpectSound(a);
        }
    }
}

// With --key NAME, UNIT cells are named by the record's old name (record 3's line uses its NAME
// before the change), while ITEM, which has no NAME field, names its records by number.
TEST_P(ToolPatch, PatchIsReadableTextInTheCellsOwnTexts) {
    const std::string a = CopyOf("a.db"), b = CopyOf("b.db");
    Run({{"set", "B", "UNIT", "HP", "0", "7"},
         {"set", "B", "UNIT", "NAME", "3", "Plain"},
         {"delete", "B", "ITEM", "1"}},
        b);
    const ToolRun run = RunZebtool({"diff", a, b, "--format", "patch", "--key", "NAME"});
    EXPECT_EQ(run.Out,
              "zebpatch 1\n"
              "table\tUNIT\tkey\tNAME\n"
              "cell\tArcher\tHP\t100\t7\n"
              "cell\t$5461620958\tNAME\t$5461620958\tPlain\n"
              "table\tITEM\n"
              "delete\t1\n");
    // Two equal files give a patch that is the header line alone.
    EXPECT_EQ(RunZebtool({"diff", a, a, "--format", "patch"}).Out, "zebpatch 1\n");
}

// Line numbers of the patch: 1 header, 2 and 5 table lines, 3 HP, 4 LVL, 6 PRIC, 7 remove, and 8
// the record-9 cell appended below: five changes, of which the HP, PRIC and record-9 lines
// conflict.
TEST_P(ToolPatch, ConflictsAreListedWithTheirLinesAndNothingIsWritten) {
    const std::string a = CopyOf("a.db"), b = CopyOf("b.db");
    Run({{"set", "B", "UNIT", "HP", "0", "1"},
         {"set", "B", "UNIT", "LVL", "1", "2"},
         {"set", "B", "ITEM", "PRIC", "0", "5"},
         {"remove", "B", "ITEM", "2"}},
        b);
    std::string text = RunZebtool({"diff", a, b, "--format", "patch"}).Out;
    // A value the field cannot hold (20 bits), and a record the file lacks.
    text.replace(text.find("500\t5"), 5, "500\t9999999");
    text += "cell\t9\tPRIC\t1\t2\n";
    const std::string patch = Write("edited.patch", text);
    // a's HP now holds 50, so the patch's old text 100 no longer matches.
    Run({{"set", "B", "UNIT", "HP", "0", "50"}}, a);  // no longer the old text
    const Bytes before = ReadFile(a);

    // The plain apply, --dry-run and --list all report the same conflicts on stdout, fail with
    // status 1, and leave a's bytes unchanged.
    for (const std::vector<std::string> &options : {std::vector<std::string>{}, {"--dry-run"}, {"--list"}}) {
        std::vector<std::string> args{"apply", a, patch};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun run = RunZebtool(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out,
                  "line 3: table UNIT, record 0, field HP: 100 -> 1: the file holds 50\n"
                  "line 6: table ITEM, record 0, field PRIC: 500 -> 9999999: refused: out of range: the field holds 0 "
                  "to 1048575\n"
                  "line 8: table ITEM, record 9, field PRIC: 1 -> 2: the table has 3 records\n");
        EXPECT_NE(run.Err.find("3 of 5 changes conflict; nothing was written."), std::string::npos) << run.Err;
        EXPECT_EQ(ReadFile(a), before);
    }
}

// Changes that cannot all hold: the patch is refused whole, each with its line.
TEST_P(ToolPatch, AContradictoryPatchIsRefusedWholeWithEveryConflict) {
    const std::string patch = Write("contradictory.patch",
                                    "zebpatch 1\n"
                                    "table\tUNIT\n"
                                    "cell\t0\tHP\t100\t1\n"   // 3
                                    "cell\t0\tHP\t100\t2\n"   // 4: the same cell, another text
                                    "cell\t0\tHP\t100\t1\n"   // 5: the same change again: fine
                                    "remove\t1\n"             // 6
                                    "cell\t1\tATK\t100\t5\n"  // 7: a removed record
                                    "delete\t3\n"             // 8
                                    "delete\t3\n"             // 9: deleted twice
                                    "remove\t3\n"             // 10: a record changed above
                                    "add\t3\n"                // 11
                                    "value\tHP\t4\n"          // 12
                                    "value\tHP\t5\n");        // 13: a field given twice
    const Bytes before = ReadFile(db_);
    const ToolRun run = RunZebtool({"apply", db_, patch, "--dry-run"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Out,
              "line 4: table UNIT, record 0, field HP: 100 -> 2: the cell is given 1 on line 3 already\n"
              "line 7: table UNIT, record 1, field ATK: 100 -> 5: the record is removed on line 6 already\n"
              "line 9: table UNIT, record 3: live -> deleted: the record's state is changed on line 8 already\n"
              "line 10: table UNIT, record 3: removed: the record is changed on line 8 already\n"
              "line 13: table UNIT, record 3: added, field HP: 5: the field is given on line 12 already\n");
    // Without --dry-run the same patch also fails, and the file keeps its bytes.
    EXPECT_EQ(RunZebtool({"apply", db_, patch}).Status, 1);
    EXPECT_EQ(ReadFile(db_), before);
}

// Combining --dry-run with --list on a patch that fits reports each change with its patch line,
// exits 0, and writes nothing.
TEST_P(ToolPatch, DryRunAndListReportWithoutWriting) {
    const std::string a = CopyOf("a.db"), b = CopyOf("b.db");
    Run({{"set", "B", "UNIT", "HP", "0", "1"}}, b);
    const std::string patch = MakePatch(a, b);
    const Bytes before = ReadFile(a);
    const ToolRun dry = RunZebtool({"apply", a, patch, "--dry-run", "--list"});
    EXPECT_EQ(dry.Status, 0) << dry.Err;
    EXPECT_EQ(dry.Out, "line 3: table UNIT, record 0, field HP: 100 -> 1\n");
    EXPECT_EQ(ReadFile(a), before);
}

// Each malformed text is refused with the line the error is found on, and the message goes to
// stderr.
TEST_P(ToolPatch, MalformedPatchesAreRefusedWithTheirLine) {
    const struct {
        const char *Text, *Message;
    } cases[] = {
        {"", "line 0: an empty file is not a patch"},
        {"table\tUNIT\n", "line 1: not a patch"},
        {"zebpatch 1\ncell\t0\tHP\t100\t1\n", "line 2: a change before its table"},
        {"zebpatch 1\ntable\tUNIT\ncell\t0\tHP\t100\n", "line 3: \"cell\" takes 4 tab-separated columns, not 3"},
        {"zebpatch 1\ntable\tUNIT\nvalue\tHP\t1\n", "line 3: a value outside an added record"},
        {"zebpatch 1\ntable\tUNIT\nchange\t0\n", "line 3: unknown line \"change\""},
        {"zebpatch 1\ntable\tUNIT\ncell\t0\tNAME\tA\tB\r\r\n", "line 3: a control character (byte 13)"},
        {"zebpatch 1\ntable\tUN\x01IT\n", "line 2: a control character (byte 1)"},
    };
    // The database bytes are compared once, after every malformed patch has been tried on it.
    const Bytes before = ReadFile(db_);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const ToolRun run = RunZebtool({"apply", db_, Write("bad.patch", c.Text)});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    EXPECT_EQ(ReadFile(db_), before);
}

// The second file's second table has a field of another bit count, so the two files differ in
// fields, not just values, and no patch can be made.
TEST_P(ToolPatch, ChangedFieldsCannotMakeAPatch) {
    DatabaseSpec other = spec_;
    other.Tables[1].Fields[1].BitCount = 19;
    const std::string b = dir_.Write("other.db", BuildImage(other));
    const ToolRun run = RunZebtool({"diff", db_, b, "--format", "patch"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("a patch carries values, not fields"), std::string::npos) << run.Err;
}

// Every patch test runs once per layout.
INSTANTIATE_TEST_SUITE_P(Layouts, ToolPatch, ::testing::Bool(), LayoutName);

}  // namespace
}  // namespace zebtest
