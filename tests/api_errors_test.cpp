// Why a call failed, through ZEBGetLastError: the system's words for files,
// the library's for its own checks; kept per thread until the next call that
// succeeds; written into the caller's buffer as snprintf would.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#ifndef _WIN32
#include <thread>
#endif

#include "api_helpers.h"
#include "zebcore.h"

using namespace zebtest;

namespace {

// Asks once with no buffer to learn the reason's length, then again with length + 1 bytes so the
// terminator fits: it lands on the string's own closing null. A length of 0 skips the second call
// and gives "", which is how the tests see that no call failed.
std::string LastError() {
    const int32_t length = ZEBGetLastError(nullptr, 0);
    std::string reason(static_cast<size_t>(length), '\0');
    if (length > 0) {
        // The second answer must equal the first, so asking for the reason does not change it
        // between the two calls.
        EXPECT_EQ(ZEBGetLastError(reason.data(), length + 1), length);
    }
    return reason;
}

// The system's words, as each system says them.
const std::string NoSuchFile = MissingFileReason();
// Both strings come from helpers at static initialization; the tests compare whole texts, so they
// hold whatever words the platform uses.
const std::string IsAFolder = FolderAsFileReason();

// The cases below depend on this table: with two records, record 5 does not exist; with two
// fields, index 9 is out of range; HP has 8 bits, so 300 cannot be stored; and the full-table case
// expects an add with flags 0 to find no free slot.
DatabaseSpec OneTable() {
    DatabaseSpec spec;
    TableSpec t;
    t.Name = "UNIT";
    t.RecordSize = 4;
    t.Fields = {{3, "HP", 0, 8}, {0, "NAME", 8, 16}};
    t.Records = {Record(4), Record(4)};
    spec.Tables = {t};
    return spec;
}

// The members are initialized in declaration order, so the folder exists before Write puts a fresh
// image in it for each test.
class LastErrorTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string path = dir.Write("game.db", BuildImage(OneTable()));
};

}  // namespace

// Each case makes one failing call and checks only how the reason begins, so a tail such as the
// handle number may vary.
TEST_F(LastErrorTest, EachFailedCheckSaysWhatWasMissing) {
    OpenFile db(path);
    ASSERT_GE(db, 0);
    FieldLayout layout{};
    struct Case {
        const char *Name;
        std::function<bool()> Fails;  // makes the call; true when it reports failure
        const char *Reason;           // how the reason begins
    } cases[] = {
        {"handle", [&] { return ZEBDatabaseGetTableCount(db + 7) == 0; }, "no database is open under handle "},
        {"table", [&] { return ZEBFieldGetValueAsInteger(db, "ITEM", "HP", 0) == 0; },
         "the database has no table ITEM"},
        {"record", [&] { return !ZEBFieldSetValueAsInteger(db, "UNIT", "HP", 5, 1); }, "table UNIT has no record 5"},
        {"field", [&] { return !ZEBFieldSetValueAsInteger(db, "UNIT", "ATK", 0, 1); }, "table UNIT has no field ATK"},
        {"read back", [&] { return !ZEBFieldSetValueAsInteger(db, "UNIT", "HP", 0, 300); },
         "the field cannot hold the value exactly"},
        {"full table", [&] { return ZEBTableRecordAdd(db, "UNIT", 0) == 65535; }, "the table has no free record slot"},
        {"field index", [&] { return !ZEBFieldGetLayout(db, "UNIT", 9, &layout); }, "table UNIT has no field 9"},
        {"no query", [&] { return ZEBQueryGetResult(0) == -1; }, "there is no query result"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(c.Fails());
        // rfind at position 0 returns 0 only when the reason starts with c.Reason; on a mismatch,
        // the streamed LastError shows the whole reason.
        EXPECT_EQ(LastError().rfind(c.Reason, 0), 0u) << LastError();
    }
}

// The reason outlives any number of ZEBGetLastError calls and is emptied only by the next call
// that succeeds.
TEST_F(LastErrorTest, ACallThatSucceedsClearsTheReasonAndAskingChangesNothing) {
    OpenFile db(path);
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "ITEM", "HP", 0), 0);
    EXPECT_EQ(LastError(), "the database has no table ITEM");
    EXPECT_EQ(LastError(), "the database has no table ITEM") << "asking is no call";
    // A genuine 0 is told from a failure by the empty reason.
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "UNIT", "HP", 0), 0);
    // Both reads return 0; only the length of 0 here marks this one as a success.
    EXPECT_EQ(ZEBGetLastError(nullptr, 0), 0);
    char buffer[4] = "xyz";
    // An empty reason still writes a terminator at index 0, which replaces "xyz".
    EXPECT_EQ(ZEBGetLastError(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

// As with snprintf, the return is always the whole length, while the buffer takes at most size - 1
// characters and a terminator.
TEST_F(LastErrorTest, TheBufferTakesWhatFitsAndTheLengthIsTheWholeReason) {
    ZEBOpen(dir.File("missing.db").c_str());
    const std::string whole = LastError();
    ASSERT_EQ(whole, NoSuchFile);
    char small[8];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(ZEBGetLastError(small, sizeof small), static_cast<int32_t>(whole.size()));
    // An 8-byte buffer holds 7 characters and the terminator, so it holds the first 7 characters
    // of the reason.
    EXPECT_EQ(std::string(small), whole.substr(0, 7));
    char one[1] = {'#'};
    EXPECT_EQ(ZEBGetLastError(one, 1), static_cast<int32_t>(whole.size()));
    // A one-byte buffer has room for the terminator only.
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(ZEBGetLastError(nullptr, 100), static_cast<int32_t>(whole.size())) << "no buffer, nothing written";
}

// Opens fail with -1 and the system's words; a save to a read-only file fails with the library's
// words; with write permission restored, the same save succeeds and empties the reason.
TEST_F(LastErrorTest, FilesFailWithTheSystemsWords) {
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_EQ(ZEBOpen(dir.File("missing.db").c_str()), -1);
    EXPECT_EQ(LastError(), NoSuchFile);
    EXPECT_EQ(ZEBOpen(dir.File("folder").c_str()), -1);
    EXPECT_EQ(LastError(), IsAFolder);

    OpenFile db(path);
    ASSERT_GE(db, 0);
    ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "UNIT", "HP", 0, 7));
    // With only owner_read left, the file cannot be opened for writing, so the save must fail.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(ZEBSave(db));
    EXPECT_EQ(LastError(), "the file is read-only");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(ZEBSave(db));
    EXPECT_EQ(ZEBGetLastError(nullptr, 0), 0);
}

// A save writes the image it holds whatever became of the file on disk;
// whether another program's change may be replaced is the front ends' rule.
TEST_F(LastErrorTest, ASaveWritesTheImageWhateverTheDiskHolds) {
    const std::string folder = dir.File("shared");
    const std::string file = folder + "/game.db";
    // saved comes from a separate file with the same starting image and the same change, so it is
    // what a save of that image writes, whatever happens to the shared file.
    Bytes saved;  // what a save of the image with HP 7 writes
    {
        const std::string alone = dir.Write("alone.db", BuildImage(OneTable()));
        OpenFile db(alone);
        ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "UNIT", "HP", 0, 7));
        ASSERT_TRUE(ZEBSave(db));
        saved = ReadFile(alone);
    }
    Bytes theirs = BuildImage(OneTable());
    // Flipping one bit makes theirs differ from a freshly built image, so writing it really
    // changes the bytes on disk.
    theirs[theirs.size() - 5] ^= 0x01;
    const struct {
        const char *Name;
        std::function<void()> Meanwhile;
    } cases[] = {
        {"overwritten in place by other bytes", [&] { WriteFile(file, Bytes(theirs.begin(), theirs.end() - 3)); }},
        {"replaced by another file", [&] { std::filesystem::rename(dir.Write("theirs.db", theirs), file); }},
        {"removed", [&] { std::filesystem::remove(file); }},
        {"its folder removed and made again",
         [&] {
             // Removing the folder takes the file with it, so the save must create the file anew
             // in a new, empty folder.
             std::filesystem::remove_all(folder);
             std::filesystem::create_directory(folder);
         }},
    };
    // Each case starts from a fresh folder and file and makes the change that produced saved. It
    // then disturbs the disk, and the save must still succeed and write exactly saved. The second
    // round checks that a later save behaves the same.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the whole folder clears whatever the previous case left there.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        WriteFile(file, BuildImage(OneTable()));
        OpenFile db(file);
        ASSERT_GE(db, 0);
        ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "UNIT", "HP", 0, 7));
        c.Meanwhile();
        EXPECT_TRUE(ZEBSave(db)) << LastError();
        EXPECT_EQ(ReadFile(file), saved);
        // For "replaced", theirs.db is written again and renamed over the file the first save
        // wrote; for "removed", that file is removed.
        c.Meanwhile();
        EXPECT_TRUE(ZEBSave(db)) << "and again: " << LastError();
        EXPECT_EQ(ReadFile(file), saved);
    }
}

#ifndef _WIN32  // the Windows test build has no threads of the standard library
// The main thread's failed open sets its reason. The other thread starts with no reason and then
// fails on its own. After join, the main thread still holds NoSuchFile, so the other thread's
// failure did not overwrite it.
TEST_F(LastErrorTest, EachThreadHasItsOwnReason) {
    ZEBOpen(dir.File("missing.db").c_str());
    std::string seen;
    std::thread other([&] {
        seen = LastError();
        // No database is open in this test, so handle 99 fails and sets a reason in this thread
        // only.
        ZEBDatabaseGetTableCount(99);
    });
    other.join();
    EXPECT_EQ(seen, "");
    EXPECT_EQ(LastError(), NoSuchFile);
}
#endif
