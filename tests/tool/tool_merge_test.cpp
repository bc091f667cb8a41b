// merge: the changes of two copies of one base combined cell by cell into a
// file with right check words and ours' layout; conflicts stop it unless a
// side is preferred; and the same as a git merge driver.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace zebtest {
namespace {

using Commands = std::vector<std::vector<std::string>>;

class ToolMerge : public ToolTest {
  protected:
    // Member initializers run in declaration order (ours_, theirs_, out_), after the ToolTest base
    // has set up dir_ and db_, which CopyOf reads; out_ is only a path and is not created here.
    ToolMerge() : ours_(CopyOf("ours.db")), theirs_(CopyOf("theirs.db")), out_(dir_.File("out.db")) {}

    // Writes a copy of the base file db_ under Name in the test directory and returns its path, so
    // each side starts identical to the base the merge compares against.
    std::string CopyOf(const std::string &Name) const {
        const std::string path = dir_.File(Name);
        WriteFile(path, ReadFile(db_));
        return path;
    }
    // Edits are given without a file; the path is inserted as each command's second argument, so
    // {"set","UNIT","HP","0","1"} runs as "set <Path> UNIT HP 0 1". Commands are taken by value so
    // the caller's list is not changed, and each must be non-empty. A failing ASSERT returns from
    // Run only, skipping the remaining edits.
    static void Run(Commands Edits, const std::string &Path) {
        for (std::vector<std::string> &command : Edits) {
            command.insert(command.begin() + 1, Path);
            const ToolRun run = RunZebtool(command);
            ASSERT_EQ(run.Status, 0) << command.front() << ": " << run.Err;
        }
    }
    // Argument order is base, ours, theirs, then the output; extra Options such as --prefer are
    // appended after --output.
    ToolRun Merge(const std::vector<std::string> &Options = {}) const {
        std::vector<std::string> args{"merge", db_, ours_, theirs_, "--output", out_};
        args.insert(args.end(), Options.begin(), Options.end());
        return RunZebtool(args);
    }
    // Returns get's stdout as is, including its trailing newline, which is why callers compare
    // with texts like "1\n"; EXPECT rather than ASSERT because the helper returns a value.
    std::string Cell(const std::string &Path, const std::string &Table, const std::string &Field, int Record) const {
        const ToolRun run = RunZebtool({"get", Path, Table, Field, std::to_string(Record)});
        EXPECT_EQ(run.Status, 0) << run.Err;
        return run.Out;
    }

    std::string ours_, theirs_, out_;
};

// Ours and theirs touch disjoint cells and records, so the merge must take every change from both
// without conflict.
TEST_P(ToolMerge, ChangesToDifferentCellsBothLand) {
    Run({{"set", "UNIT", "HP", "0", "1"}, {"delete", "ITEM", "0"}}, ours_);
    Run({{"set", "UNIT", "LVL", "1", "2"}, {"set", "UNIT", "NAME", "3", "$0D"}, {"undelete", "UNIT", "2"}}, theirs_);
    // Snapshot of ours, checked at the end: merging into a separate output must not modify the
    // ours input.
    const Bytes oursBefore = ReadFile(ours_);
    const ToolRun run = Merge();
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Cell(out_, "UNIT", "HP", 0), "1\n");
    EXPECT_EQ(Cell(out_, "UNIT", "LVL", 1), "2\n");
    EXPECT_EQ(Cell(out_, "UNIT", "NAME", 3), "$0D\n");
    // Diffing ours against the output shows only theirs' three changes; ours' HP change and ITEM
    // delete show nowhere, so they are in the output too.
    const ToolRun diff = RunZebtool({"diff", ours_, out_});
    EXPECT_EQ(diff.Out,
              "table UNIT, record 1, field LVL: 9 -> 2\n"
              "table UNIT, record 2: deleted -> live\n"
              "table UNIT, record 3, field NAME: $5461620958 -> $0D\n");
    EXPECT_EQ(ReadFile(ours_), oursBefore);
    ExpectSound(out_);
}

// Identical edits on both sides, including a removed record, must merge without conflict and
// without applying the removal twice.
TEST_P(ToolMerge, TheSameChangeOnBothSidesIsMadeOnce) {
    for (const std::string &side : {ours_, theirs_})
        Run({{"set", "UNIT", "HP", "0", "1"}, {"remove", "ITEM", "2"}, {"delete", "UNIT", "1"}}, side);
    const ToolRun run = Merge();
    ASSERT_EQ(run.Status, 0) << run.Err;
    // diff exits 0 when the files compare equal, so the output is exactly ours.
    EXPECT_EQ(RunZebtool({"diff", ours_, out_}).Status, 0);
    ExpectSound(out_);
}

// Only HP of record 0 is changed differently on both sides; LVL (ours) and ATK (theirs) are
// one-sided and must land whichever side wins HP.
TEST_P(ToolMerge, ConflictsStopTheMergeUnlessASideIsPreferred) {
    Run({{"set", "UNIT", "HP", "0", "1"}, {"set", "UNIT", "LVL", "0", "3"}}, ours_);
    Run({{"set", "UNIT", "HP", "0", "2"}, {"set", "UNIT", "ATK", "0", "4"}}, theirs_);
    const ToolRun stopped = Merge();
    EXPECT_EQ(stopped.Status, 1);
    EXPECT_NE(stopped.Err.find("conflict: table UNIT, record 0, field HP: base 100, ours 1, theirs 2"),
              std::string::npos)
        << stopped.Err;
    // The failed merge left no output file behind, since the stream cannot open it.
    EXPECT_FALSE(std::ifstream(out_).good());

    // Each preference decides only the conflicting HP cell: ours gives 1, theirs 2; the second run
    // overwrites the first run's output.
    const struct { const char *Prefer, *Health; } cases[] = {{"ours", "1\n"}, {"theirs", "2\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Prefer);
        const ToolRun run = Merge({"--prefer", c.Prefer});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(Cell(out_, "UNIT", "HP", 0), c.Health);
        EXPECT_EQ(Cell(out_, "UNIT", "LVL", 0), "3\n");
        EXPECT_EQ(Cell(out_, "UNIT", "ATK", 0), "4\n");
        ExpectSound(out_);
    }
}

// Both sides append to ITEM from the same base of three records: ours adds record 3 (ID 40),
// theirs adds 3 and 4 (IDs 50, 51) and also edits PRIC of record 0.
TEST_P(ToolMerge, RecordsAddedOnBothSidesAreAllKept) {
    Run({{"add", "ITEM"}, {"set", "ITEM", "ID", "3", "40"}}, ours_);
    Run({{"add", "ITEM", "--count", "2"},
         {"set", "ITEM", "ID", "3", "50"},
         {"set", "ITEM", "ID", "4", "51"},
         {"set", "ITEM", "PRIC", "0", "9"}},
        theirs_);
    const ToolRun run = Merge();
    ASSERT_EQ(run.Status, 0) << run.Err;
    const ToolRun ids = RunZebtool({"export", out_, "ITEM"});
    // Ours' added record keeps index 3 and theirs' two follow as 4 and 5, six records in all;
    // added records hold 0 in fields not set, and record 0 carries theirs' PRIC 9.
    EXPECT_EQ(ids.Out,
              "REC #,ID,PRIC,CODE\r\n0,10,9,70000\r\n1,11,750,80000\r\n2,12,500,90000\r\n"
              "3,40,0,0\r\n4,50,0,0\r\n5,51,0,0\r\n");
    ExpectSound(out_);
}

// Theirs' random record work (adds, some marked deleted at once, deletes,
// undeletes, cells) merged with ours' change elsewhere: every run writes,
// and the result is theirs with ours' change.
TEST_P(ToolMerge, RandomRecordWorkOfTheirsAlwaysMerges) {
    // A fixed seed per layout keeps each instantiation's sequence of edits repeatable when a run
    // fails.
    std::mt19937 random(GetParam() ? 31 : 13);
    // Returns a value in 0..Below-1; Below must be positive.
    const auto pick = [&](int Below) { return static_cast<int>(random() % static_cast<unsigned>(Below)); };
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Both sides are reset to the base and the previous output removed, so no run depends on
        // an earlier one.
        WriteFile(ours_, ReadFile(db_));
        WriteFile(theirs_, ReadFile(db_));
        std::filesystem::remove(out_);
        // Upper bound for the record numbers picked below: 4 starts with the base file's UNIT
        // records 0 to 3 and grows with each add.
        int records = 4;
        for (int step = 0; step < 5; ++step) {
            const std::string record = std::to_string(pick(records));
            switch (pick(4)) {
            case 0: {
                // Adds one or two records; the first new record's number is parsed from the text
                // after "added record ", whose 13 characters are skipped.
                const ToolRun added = RunZebtool({"add", theirs_, "UNIT", "--count", std::to_string(1 + pick(2))});
                ASSERT_EQ(added.Status, 0) << added.Err;
                const size_t at = added.Out.find("added record ");
                ASSERT_NE(at, std::string::npos) << added.Out;
                const int first = std::stoi(added.Out.substr(at + 13));
                // first + 2 covers both records of a two-record add; with one record the bound may
                // name a record past the end, and the unchecked delete, undelete and set below
                // then just leave theirs unchanged.
                records = std::max(records, first + 2);
                // Half the time the first added record is deleted at once, giving adds that land
                // already deleted.
                if (pick(2)) RunZebtool({"delete", theirs_, "UNIT", std::to_string(first)});
                break;
            }
            case 1: RunZebtool({"delete", theirs_, "UNIT", record}); break;  // refused when deleted already
            case 2: RunZebtool({"undelete", theirs_, "UNIT", record}); break;
            // HP gets a value from 0 to 255.
            default: RunZebtool({"set", theirs_, "UNIT", "HP", record, std::to_string(pick(256))}); break;
            }
        }
        // Ours works in another table: theirs' adds may reuse any deleted UNIT record.
        Run({{"set", "ITEM", "PRIC", "0", "9"}}, ours_);
        // On failure, theirs' changes are printed as a patch so the failing sequence can be read.
        const ToolRun merged = Merge();
        ASSERT_EQ(merged.Status, 0) << merged.Err << RunZebtool({"diff", db_, theirs_, "--format", "patch"}).Out;
        // Expected result built independently: theirs' file with ours' one PRIC change applied;
        // the merge output must compare equal to it.
        const std::string expected = CopyOf("expected.db");
        WriteFile(expected, ReadFile(theirs_));
        Run({{"set", "ITEM", "PRIC", "0", "9"}}, expected);
        const ToolRun diff = RunZebtool({"diff", out_, expected});
        EXPECT_EQ(diff.Status, 0) << diff.Out;
        ExpectSound(out_);
    }
}

// A merge that writes nothing leaves the output as it was, or absent.
TEST_P(ToolMerge, AnOutputTheMergeDoesNotWriteIsLeftAsItWas) {
    // Conflicting HP changes with no --prefer, so every merge in this test fails.
    Run({{"set", "UNIT", "HP", "0", "1"}}, ours_);
    Run({{"set", "UNIT", "HP", "0", "2"}}, theirs_);
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "an output that exists" : "no output yet");
        std::filesystem::remove(out_);
        // A four-byte marker that is not a database, so any write by the merge would change it.
        if (existed) WriteFile(out_, Bytes{'k', 'e', 'e', 'p'});
        const ToolRun run = Merge();
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("was not written"), std::string::npos) << run.Err;
        EXPECT_EQ(std::filesystem::exists(out_), existed);
        if (existed) {
            EXPECT_EQ(ReadFile(out_), (Bytes{'k', 'e', 'e', 'p'}));
        }
    }
}

// The output path is ours itself: the merge reads its inputs and then replaces ours with the
// result.
TEST_P(ToolMerge, OutputMayBeOursAndKeepsItsLayout) {
    // Theirs in the other layout: the result is ours' file, in ours' layout.
    DatabaseSpec other = spec_;
    other.Crc = !GetParam();
    WriteFile(theirs_, BuildImage(other));
    Run({{"set", "UNIT", "HP", "1", "3"}}, theirs_);
    Run({{"set", "UNIT", "HP", "0", "4"}}, ours_);
    const ToolRun run = RunZebtool({"merge", db_, ours_, theirs_, "--output", ours_});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Cell(ours_, "UNIT", "HP", 0), "4\n");
    EXPECT_EQ(Cell(ours_, "UNIT", "HP", 1), "3\n");
    ExpectSound(ours_);
}

#if !defined(_WIN32)
// A real git merge of two branches that changed different cells of one
// database, through the merge driver and the text conversion the README shows.
TEST_P(ToolMerge, GitMergesBranchesThroughTheDriver) {
    // Each git step runs in the repository with its output discarded; a failing step is recorded
    // by EXPECT and the test goes on.
    const std::string repo = dir_.File("repo");
    const std::string tool = ZEBTOOL_PATH;
    auto git = [&](const std::string &Command) {
        const std::string line = "cd '" + repo + "' && " + Command + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << Command;
    };
    ASSERT_EQ(std::system(("mkdir '" + repo + "'").c_str()), 0);
    // The main branch is named work; the branch merged into it is other.
    git("git init -q -b work .");
    git("git config user.name Tester && git config user.email tester@example.invalid");
    // In git's driver command %O is the base, %A ours and %B theirs, and git takes %A as the merge
    // result, hence --output %A.
    git("git config merge.zebtool.name 'zeb databases' && git config merge.zebtool.driver '" + tool +
        " merge %O %A %B --output %A'");
    // The text conversion makes git diff and git log show the dump text instead of binary content.
    git("git config diff.zebtool.textconv '" + tool + " dump'");
    // Binds every .db file to both the merge driver and the text conversion configured above.
    const std::string attributes = "*.db merge=zebtool diff=zebtool\n";
    WriteFile(repo + "/.gitattributes", Bytes(attributes.begin(), attributes.end()));
    const std::string db = repo + "/game.db";
    WriteFile(db, ReadFile(db_));
    git("git add . && git commit -q -m base");
    // Branch other changes HP of UNIT record 1 and branch work changes PRIC of ITEM record 2:
    // different cells, so the driver merges without conflict.
    git("git checkout -q -b other");
    Run({{"set", "UNIT", "HP", "1", "3"}}, db);
    git("git commit -q -am theirs");
    git("git checkout -q work");
    Run({{"set", "ITEM", "PRIC", "2", "4"}}, db);
    git("git commit -q -am ours");
    // Both branches changed game.db since the base commit, so git calls the merge driver for it.
    git("git merge -q --no-edit other");
    EXPECT_EQ(Cell(db, "UNIT", "HP", 1), "3\n");
    EXPECT_EQ(Cell(db, "ITEM", "PRIC", 2), "4\n");
    ExpectSound(db);
    // The text conversion shows the merged cell as a changed line.
    const std::string log = dir_.File("log.txt");
    // The last commit of branch other, shown as a patch through the dump conversion.
    ASSERT_EQ(std::system(("cd '" + repo + "' && git log -p -1 --format= other > '" + log + "'").c_str()), 0);
    const Bytes text = ReadFile(log);
    // The added line is the dump row of UNIT record 1 ending in its new HP value 3.
    EXPECT_NE(std::string(text.begin(), text.end()).find("+1\tlive\tKnight\t9\t100\t0.25\t3"), std::string::npos);
}
#endif

// Each test runs once per layout; LayoutName names each instance.
INSTANTIATE_TEST_SUITE_P(Layouts, ToolMerge, ::testing::Bool(), LayoutName);

}  // namespace
}  // namespace zebtest
