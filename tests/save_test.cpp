// Saving: the check words of both layouts, what a save changes and what it
// keeps, and what a failed save leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileReplacement.h"
#include "engine_helpers.h"
#include "uZEB_Errors.h"

using namespace zebtest;
using zeb::TzebDatabase;

namespace {

DatabaseSpec TwoTables(bool Crc) {
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec a;
    a.Name = "ALPH";
    a.RecordSize = 5;
    a.Fields = {{3, "X", 3, 13}, {0, "NAME", 16, 24}};
    a.Records = {Record(5, {1, 2, 'a', 'b', 'c'}), Record(5, {3, 4, 'd', 0, 0x80})};
    a.SpareSlots = 2;
    TableSpec b;
    b.Name = "BETA";
    b.RecordSize = 3;
    b.Fields = {{2, "Y", 0, 16}};
    b.Records = {Record(3, {9, 9, 9})};
    spec.Tables = {a, b};
    return spec;
}

// Saves a database loaded from Image through a real file; returns the bytes
// written.
Bytes SaveThroughFile(const Bytes &Image, bool Crc) {
    // The bytes are read before returning because the TempDir, and with it the file, is gone once
    // this function returns. The database is loaded in the same layout it is saved in.
    TempDir dir;
    const std::string path = dir.Write("db.bin", Image);
    TzebDatabase db(path, Crc);
    db.Save();
    return ReadFile(path);
}

class SaveLayouts : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Layouts, SaveLayouts, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

// The saved image equals the built one, so the check words the save recomputes in either layout
// match those the builder wrote.
TEST_P(SaveLayouts, UnchangedCorrectFileIsReproducedByteForByte) {
    const Bytes image = BuildImage(TwoTables(GetParam()));
    EXPECT_EQ(SaveThroughFile(image, GetParam()), image);
}

// The second save is compared with the first save rather than with the built image, so it checks
// that saving again changes no byte.
TEST_P(SaveLayouts, SavingTwiceWritesTheSameFile) {
    TempDir dir;
    const Bytes image = BuildImage(TwoTables(GetParam()));
    const std::string path = dir.Write("db.bin", image);
    TzebDatabase db(path, GetParam());
    db.Save();
    const Bytes first = ReadFile(path);
    db.Save();
    EXPECT_EQ(ReadFile(path), first);
}

// Name becomes the test's parameter name through the generator given to INSTANTIATE_TEST_SUITE_P;
// Apply spoils one check word or the size in the spec before it is built.
struct Damage {
    const char *Name;
    void (*Apply)(DatabaseSpec &);
};

class WrongCheckWord : public ::testing::TestWithParam<Damage> {};

// The correct image is built before the damage is applied. ASSERT_NE makes sure the damage changed
// bytes, so the test cannot pass merely because the damage did nothing. Saving must rebuild
// exactly the correct image.
TEST_P(WrongCheckWord, IsRepairedWithNothingElseChanged) {
    DatabaseSpec spec = TwoTables(true);
    const Bytes correct = BuildImage(spec);
    GetParam().Apply(spec);
    const Bytes damaged = BuildImage(spec);
    ASSERT_NE(damaged, correct);
    EXPECT_EQ(SaveThroughFile(damaged, true), correct);
}

INSTANTIATE_TEST_SUITE_P(
    Crc, WrongCheckWord,
    ::testing::Values(Damage{"HeaderCrc", [](DatabaseSpec &s) { s.WrongHeaderCrc = true; }},
                      Damage{"DirectoryCrc", [](DatabaseSpec &s) { s.WrongDirectoryCrc = true; }},
                      Damage{"FileSize", [](DatabaseSpec &s) { s.FileSize = 12345; }},
                      Damage{"TableHeaderCrc", [](DatabaseSpec &s) { s.Tables[1].WrongHeaderCrc = true; }},
                      Damage{"TableDataCrc", [](DatabaseSpec &s) { s.Tables[0].WrongDataCrc = true; }},
                      Damage{"Everything",
                             [](DatabaseSpec &s) {
                                 // All damage at once: the file size drops to 1 and every table
                                 // carries two wrong CRCs, yet one save restores every one of
                                 // them.
                                 s.WrongHeaderCrc = s.WrongDirectoryCrc = true;
                                 s.FileSize = 1;
                                 for (auto &table : s.Tables) table.WrongHeaderCrc = table.WrongDataCrc = true;
                             }}),
    [](const auto &Info) { return Info.param.Name; });

// The saved file equals the correct one while every byte from offset 4 on equals the damaged file,
// so the sum layout keeps its check word only in bytes 0 to 3.
TEST(Save, SumLayoutChangesOnlyItsFirstFourBytes) {
    DatabaseSpec spec = TwoTables(false);
    const Bytes correct = BuildImage(spec);
    spec.WrongFileSum = true;
    const Bytes damaged = BuildImage(spec);
    const Bytes saved = SaveThroughFile(damaged, false);
    EXPECT_EQ(saved, correct);
    EXPECT_TRUE(std::equal(saved.begin() + 4, saved.end(), damaged.begin() + 4));
}

// Without tables the file is 28 bytes, and the directory check word at offset 24 must be
// 0xFFFFFFFF, the value this test expects over zero bytes.
TEST(Save, CrcLayoutWithoutTablesGetsTheCrcOfNoBytes) {
    DatabaseSpec spec;
    const Bytes saved = SaveThroughFile(BuildImage(spec), true);
    ASSERT_EQ(saved.size(), 28u);
    EXPECT_EQ(Get32(saved, 24), 0xFFFFFFFFu);
    EXPECT_EQ(CheckWordProblems(saved, true), "");
}

// The last four bytes of the file are the data check word of the single table, whose data is empty
// here.
TEST(Save, EmptyTableDataGetsTheCrcOfNoBytes) {
    DatabaseSpec spec = OneTable(true, 0, {}, {});
    const Bytes saved = SaveThroughFile(BuildImage(spec), true);
    EXPECT_EQ(Get32(saved, saved.size() - 4), 0xFFFFFFFFu);
}

// The table offset past the end makes the load drop BETA, so only one table is loaded. The save
// still writes the stored count of 2 at offset 16, and it computes the directory CRC at offset 40
// over the 16 stored directory bytes from offset 24. It does not compute it from the loaded
// tables.
TEST(Save, DroppedTableKeepsTheStoredDirectoryConsistent) {
    DatabaseSpec spec = TwoTables(true);
    spec.Tables[1].TableOffset = 1000000;  // beyond the end: dropped at load
    spec.WrongDirectoryCrc = true;
    const Bytes image = BuildImage(spec);
    TempDir dir;
    const std::string path = dir.Write("db.bin", image);
    TzebDatabase db(path, true);
    ASSERT_EQ(db.GetTableCount(), 1);
    db.Save();
    const Bytes saved = ReadFile(path);
    // 2u is the stored count of the directory, not the single table left after the load.
    EXPECT_EQ(Get32(saved, 16), 2u) << "the stored count still describes the stored directory";
    EXPECT_EQ(Get32(saved, 24 + 16), ReferenceCrc32(saved.data() + 24, 16));
    EXPECT_EQ(CheckWordProblems(saved, true), "");
    // Nothing but the directory check word changed.
    Bytes expected = image;
    // Only the four bytes at offset 40 may differ from the image.
    Put32(expected, 24 + 16, Get32(saved, 24 + 16));
    EXPECT_EQ(saved, expected);
}

// A count of -3 stays in the file as stored. The header CRC at offset 20 covers bytes 0 to 19, the
// directory counts as empty so its CRC is 0xFFFFFFFF, and the file keeps its length.
TEST(Save, NegativeTableCountIsKeptAndCoversAnEmptyDirectory) {
    DatabaseSpec spec = TwoTables(true);
    spec.TableCount = -3;
    const Bytes image = BuildImage(spec);
    const Bytes saved = SaveThroughFile(image, true);
    EXPECT_EQ(static_cast<int32_t>(Get32(saved, 16)), -3);
    EXPECT_EQ(Get32(saved, 20), ReferenceCrc32(saved.data(), 20));
    EXPECT_EQ(Get32(saved, 24), 0xFFFFFFFFu);
    EXPECT_EQ(saved.size(), image.size());
}

// The lengths cover an empty file, a file shorter than a header, and 27, one byte less than the
// 28-byte file of an empty database. Each is saved in both layouts and must keep its length.
TEST(Save, ShortAndDamagedFilesNeverGrowOnSave) {
    const Bytes image = BuildImage(TwoTables(true));
    for (size_t length : {size_t{0}, size_t{3}, size_t{20}, size_t{27}, image.size() / 2}) {
        Bytes cut(image.begin(), image.begin() + static_cast<ptrdiff_t>(length));
        for (bool crc : {true, false}) EXPECT_EQ(SaveThroughFile(cut, crc).size(), length);
    }
}

// Save failures ---------------------------------------------------------------
// How the file is replaced is zebfile's (tests/zebfile_test.cpp); here, what a
// failed save leaves of the database.

class FailedSave : public ::testing::Test {
  protected:
    // Without this reset, a failed assertion in the middle of a test would leave later saves in
    // other tests failing too.
    void TearDown() override { zebfile::FailStepForTesting(zebfile::FailingStep::None); }
};

// The database starts with a wrong header CRC and an unsaved change to X. The forced write failure
// must throw a FileError naming the path, leave the file byte for byte as it was and keep the
// change in memory. The next normal save then writes the change and repairs the header CRC.
TEST_F(FailedSave, LeavesTheFileAndTheDatabaseAndTheNextSaveWritesEverything) {
    TempDir dir;
    DatabaseSpec spec = TwoTables(true);
    spec.WrongHeaderCrc = true;
    const Bytes image = BuildImage(spec);
    const std::string path = dir.Write("db.bin", image);
    TzebDatabase db(path, true);
    db.GetTable(0)->SetCurrentRecord(0);
    db.GetTable(0)->GetFieldByName("X")->SetAsInteger(4321);

    // From here on, every save fails at its write step until the step is reset to None.
    zebfile::FailStepForTesting(zebfile::FailingStep::Write);
    try {
        db.Save();
        ADD_FAILURE() << "the save claimed success";
    } catch (const zeb::FileError &error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << "the message names the file";
    }
    EXPECT_EQ(ReadFile(path), image);
    EXPECT_EQ(db.GetTable(0)->GetFieldByName("X")->GetAsInteger(), 4321) << "the change is still there";

    zebfile::FailStepForTesting(zebfile::FailingStep::None);
    db.Save();
    const Bytes saved = ReadFile(path);
    EXPECT_EQ(CheckWordProblems(saved, true), "");
    // DataPos is the file offset of ALPH's records, so bit 3 of this slice is X of record 0.
    const Bytes records(saved.begin() + static_cast<ptrdiff_t>(db.GetTable(0)->DataPos()), saved.end());
    EXPECT_EQ(GetBits(records, 3, 13), 4321u);
}

// With all permission bits removed the save must throw a message containing "read-only" and leave
// the file untouched. Once the owner can read and write again, the kept change (Y = -2) is written
// with a correct sum.
TEST_F(FailedSave, OfAReadOnlyFileSucceedsOnceItIsWritableAgain) {
    TempDir dir;
    const Bytes image = BuildImage(TwoTables(false));
    const std::string path = dir.Write("db.bin", image);
    TzebDatabase db(path, false);
    db.GetTable(1)->SetCurrentRecord(0);
    db.GetTable(1)->GetFieldByName("Y")->SetAsInteger(-2);
    std::filesystem::permissions(path, std::filesystem::perms::all, std::filesystem::perm_options::remove);
    try {
        db.Save();
        ADD_FAILURE() << "the save claimed success";
    } catch (const zeb::FileError &error) {
        EXPECT_NE(std::string(error.what()).find("read-only"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadFile(path), image);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    db.Save();
    EXPECT_NE(ReadFile(path), image);
    EXPECT_EQ(CheckWordProblems(ReadFile(path), false), "");
}

}  // namespace
