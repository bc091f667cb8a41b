// The open file beside another: the differences as the editor marks them,
// values and records copied from the other file as checked patches, and a
// patch file's preview and apply.
#include <gtest/gtest.h>

#include <optional>

#include "changes/Diff.h"
#include "changes/FileCompare.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "fixture_builder.h"

using namespace zebtable;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// UNIT: B a byte at bit 0, C a byte at bit 8, V a byte at bit 16.
TableSpec Unit(std::vector<std::vector<uint8_t>> Rows, std::vector<bool> Deleted = {}) {
    TableSpec t;
    t.Name = "UNIT";
    t.RecordSize = 4;
    t.Fields = {{3, "B", 0, 8}, {3, "C", 8, 8}, {2, "V", 16, 8}};
    for (size_t r = 0; r < Rows.size(); ++r) {
        // Each row fills only the leading bytes of the 4-byte record, and any bytes a row leaves
        // out stay as zebtest::Record made them.
        Bytes record = zebtest::Record(4);
        for (size_t i = 0; i < Rows[r].size(); ++i) record[i] = Rows[r][i];
        // A Deleted list shorter than Rows leaves the remaining records live, so the default empty
        // list marks none of them deleted.
        zebtest::MarkDeleted(record, r < Deleted.size() && Deleted[r]);
        t.Records.push_back(record);
    }
    return t;
}

// A one-record table with the UNIT layout under another name, used for tables that exist in only
// one file or in both.
TableSpec Only(const std::string &Name) {
    TableSpec t = Unit({{1, 2, 3}});
    t.Name = Name;
    return t;
}

// Every test in this suite runs twice, once for each value of the bool that Write passes as
// DatabaseSpec::Crc, so both check-word layouts are covered; the instantiation names these runs
// Crc and Sum.
class FileCompareTest : public ::testing::TestWithParam<bool> {
  protected:
    std::string Write(const std::string &Name, std::vector<TableSpec> Tables) {
        zebtest::DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = std::move(Tables);
        // The image takes its check-word layout from the test parameter, so the open, other and
        // expected files always share one layout.
        return dir_.Write(Name, zebtest::BuildImage(spec));
    }
    // As the editor runs them: each file opened once, the other file read and
    // closed before the open one is opened (the two may be one file).
    static std::vector<TableComparison> Compare(const std::string &Open, const std::string &Other) {
        // The session on Open ends inside this immediately invoked lambda, so only the
        // FirstDatabase built from it lives on, and the session on Other is the only one open when
        // CompareFiles runs.
        const FirstDatabase open = [&] {
            const Session database(Open, Session::Access::Read);
            return FirstDatabase(database, {});
        }();
        const Session other(Other, Session::Access::Read);
        return CompareFiles(open, other);
    }
    // With Field set, only that field of the record is copied; std::nullopt copies the whole
    // record, as CopiesAValueOrARecordFromTheOtherFile shows.
    static PatchOutcome Copy(const std::string &Open, const std::string &Other, const std::string &Table, int Record,
                             std::optional<int> Field) {
        RecordTexts theirs;
        {
            // The block closes Other's read session before Open is opened for writing, which
            // matters when both paths name the same file.
            const Session other(Other, Session::Access::Read);
            theirs = ReadRecordTexts(other, Table, Record);
        }
        Session open(Open, Session::Access::Write);
        return Field ? CopyValueFrom(open, theirs, *Field) : CopyRecordFrom(open, theirs);
    }
    void ExpectSound(const std::string &Path) {
        // CheckWordProblems returns an empty string when the file's check words agree with its
        // contents in the given layout.
        EXPECT_EQ(zebtest::CheckWordProblems(zebtest::ReadFile(Path), GetParam()), "");
    }
    zebtest::TempDir dir_;
};

// Writes each difference as record:field:open>other followed by a space, so "0:1:2>9 " is record
// 0, field C, holding 2 in the open file and 9 in the other.
std::string Cells(const TableComparison &Table) {
    std::string text;
    for (const CellDifference &c : Table.Cells)
        text += std::to_string(c.Record) + ":" + std::to_string(c.Field) + ":" + c.OpenText + ">" + c.OtherText + " ";
    return text;
}

}  // namespace

TEST_P(FileCompareTest, FindsTheTablesRecordsAndCellsThatDiffer) {
    const std::string open =
        Write("open.db", {Unit({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {false, false, true}), Only("OLD"), Only("SAME")});
    const std::string other =
        Write("other.db", {Unit({{1, 9, 3}, {4, 5, 0xFF}}, {false, true}), Only("SAME"), Only("NEW")});
    const std::vector<TableComparison> tables = Compare(open, other);
    // The expected order is the open file's tables (UNIT, OLD, SAME) followed by NEW, which only
    // the other file has.
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0].Table, "UNIT");
    // Record 1's V holds 6 in the open file and the byte 0xFF in the other, which the test expects
    // to show as -1; record 2 exists only in the open file and yields no cell difference.
    EXPECT_EQ(Cells(tables[0]), "0:1:2>9 1:2:6>-1 ");
    EXPECT_EQ(tables[0].DeletedDiffer, std::vector<int>{1});
    EXPECT_TRUE(tables[0].DeletedInOpen.empty());  // deleted in the other file
    // With the files swapped, record 1 is deleted in the open file, so it moves into
    // DeletedInOpen.
    EXPECT_EQ(Compare(other, open)[0].DeletedInOpen, std::vector<int>{1});
    // Record 2 counts as only in the open file even though it is deleted there.
    EXPECT_EQ(tables[0].RecordsOnlyInOpen, 1);
    EXPECT_EQ(tables[0].RecordsOnlyInOther, 0);
    EXPECT_TRUE(tables[1].Table == "OLD" && tables[1].InOpen && !tables[1].InOther && tables[1].Differs());
    EXPECT_TRUE(tables[2].Table == "SAME" && !tables[2].Differs());
    EXPECT_TRUE(tables[3].Table == "NEW" && !tables[3].InOpen && tables[3].InOther);
}

// Each copy lands exactly what it names and leaves everything else: the
// other record's values, its deleted state, the file's check words.
TEST_P(FileCompareTest, CopiesAValueOrARecordFromTheOtherFile) {
    struct Case {
        const char *What;
        bool WholeRecord;
        std::vector<std::vector<uint8_t>> Expected;
        std::vector<bool> ExpectedDeleted;
    } cases[] = {
        {"value", false, {{1, 9, 3}, {4, 5, 6}}, {false, false}},
        {"record", true, {{1, 9, 0xFE}, {4, 5, 6}}, {true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const std::string open = Write("open.db", {Unit({{1, 2, 3}, {4, 5, 6}})});
        const std::string other = Write("other.db", {Unit({{1, 9, 0xFE}, {4, 5, 7}}, {true})});
        // Field 1 is C, so the value case copies C's 9 alone: 0xFE and the other record's deleted
        // mark stay behind, and record 1's differing V of 7 is never touched.
        const PatchOutcome outcome = Copy(open, other, "UNIT", 0, c.WholeRecord ? std::nullopt : std::optional<int>(1));
        EXPECT_TRUE(outcome.Conflicts.empty());
        EXPECT_TRUE(outcome.Saved);
        EXPECT_EQ(zebtest::ReadFile(open),
                  zebtest::ReadFile(Write("expected.db", {Unit(c.Expected, c.ExpectedDeleted)})));
        ExpectSound(open);
    }
}

TEST_P(FileCompareTest, ACopyBetweenTablesOfOtherFieldsOrOfAMissingRecordWritesNothing) {
    // C is 8 unsigned bits in the open file and 16 in the other: fields differ.
    TableSpec wide = Unit({{1, 2, 3}});
    // The open and other files now disagree on C's width, so a whole-record copy between them has
    // no common field layout.
    wide.Fields[1].BitCount = 16;
    const std::string open = Write("open.db", {Unit({{1, 2, 3}})});
    const std::string other = Write("other.db", {wide});
    const Bytes before = zebtest::ReadFile(open);
    EXPECT_THROW(Copy(open, other, "UNIT", 0, std::nullopt), ActionError);
    // The other file has only record 0, so record 5 cannot be read; table NONE is missing on the
    // next line.
    EXPECT_THROW(Copy(open, other, "UNIT", 5, 0), ActionError);
    EXPECT_THROW(Copy(open, other, "NONE", 0, 0), ActionError);
    // A record the other file has and the open one lacks.
    const std::string longer = Write("longer.db", {Unit({{1, 2, 3}, {4, 5, 6}})});
    EXPECT_THROW(Copy(open, longer, "UNIT", 1, 0), ActionError);
    // None of the four refused copies changed a byte of the open file.
    EXPECT_EQ(zebtest::ReadFile(open), before);
}

TEST_P(FileCompareTest, TheOtherFileMayBeTheOpenFileItself) {
    const std::string open = Write("open.db", {Unit({{1, 2, 3}, {4, 5, 6}}, {false, true})});
    const Bytes before = zebtest::ReadFile(open);
    for (const TableComparison &table : Compare(open, open)) EXPECT_FALSE(table.Differs()) << table.Table;
    // Record 1 is deleted and is copied onto itself, so there is nothing to change, and the
    // outcome reports no save.
    const PatchOutcome outcome = Copy(open, open, "UNIT", 1, std::nullopt);
    EXPECT_TRUE(outcome.Conflicts.empty());
    EXPECT_TRUE(outcome.Changes.empty());
    EXPECT_FALSE(outcome.Saved);
    EXPECT_EQ(zebtest::ReadFile(open), before);
}

TEST_P(FileCompareTest, APatchIsPreviewedWithItsConflictsAndAppliedWhole) {
    const std::string path = Write("open.db", {Unit({{1, 2, 3}, {4, 5, 6}})});
    const Bytes before = zebtest::ReadFile(path);
    int patches = 0;
    const auto patchFile = [&](const std::string &Text) {
        return dir_.Write("change" + std::to_string(++patches) + ".zebpatch", Bytes(Text.begin(), Text.end()));
    };
    // After the header and table lines, each cell line gives a record, a field, the value the file
    // must hold now, and the new value; -6 in the one-byte V is stored as 0xFA.
    const std::string clean = patchFile("zebpatch 1\ntable\tUNIT\ncell\t0\tB\t1\t10\ncell\t1\tV\t6\t-6\n");
    const auto previewOf = [&path](const std::string &Patch) {
        const Session database(path, Session::Access::Read);
        return PreviewPatchFile(database, Patch);
    };
    const auto applyOf = [&path](const std::string &Patch) {
        Session database(path, Session::Access::Write);
        return ApplyPatchFile(database, Patch);
    };
    const PatchOutcome preview = previewOf(clean);
    EXPECT_TRUE(preview.Conflicts.empty());
    EXPECT_EQ(preview.Changes.size(), 2u);
    EXPECT_FALSE(preview.Saved);
    EXPECT_EQ(zebtest::ReadFile(path), before);

    const std::string conflicting = patchFile("zebpatch 1\ntable\tUNIT\ncell\t0\tB\t1\t10\ncell\t1\tV\t7\t-6\n");
    const PatchOutcome refused = applyOf(conflicting);
    ASSERT_EQ(refused.Conflicts.size(), 1u);
    EXPECT_EQ(refused.Conflicts[0].Line, 4u);
    EXPECT_FALSE(refused.Saved);
    EXPECT_EQ(zebtest::ReadFile(path), before);

    EXPECT_TRUE(applyOf(clean).Saved);
    EXPECT_EQ(zebtest::ReadFile(path), zebtest::ReadFile(Write("expected.db", {Unit({{10, 2, 3}, {4, 5, 0xFA}})})));
    ExpectSound(path);
    // A patch file that does not exist raises FileActionError rather than giving an empty outcome.
    EXPECT_THROW(previewOf(dir_.Path() + "/missing.zebpatch"), FileActionError);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FileCompareTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });
