// A writer overtaken while it saves: its flush is slow (the save's test
// seam) and another process's zebtool starts meanwhile. The writer here is
// the engine itself, as the library's save runs it, so that the seam of its
// file layer can be reached; zebtool is the real program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "FileReplacement.h"
#include "ToolFixture.h"
#include "WriterLock.h"
#include "uZEB_Database.h"

using namespace zebtest;

namespace {

using ToolOvertaken = ToolTest;

// Sets HP of UNIT record 0 in an open database, as a value call does.
void SetHealth(zeb::TzebDatabase &Database, int64_t Value) {
    zeb::TzebTable *unit = Database.GetTableByName("UNIT");
    ASSERT_NE(unit, nullptr);
    unit->SetCurrentRecord(0);
    unit->GetFieldByName("HP")->SetAsInteger(Value);
}

// While this process's save waits before its rename (a slow flush),
// another program writes: Other runs in a thread of its own.
class SlowSave {
  public:
    explicit SlowSave(std::function<void()> Other) {
        zebfile::BeforeRenameForTesting([this, other = std::move(Other)] {
            if (other_.joinable()) return;  // the first save only
            other_ = std::thread(other);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        });
    }
    ~SlowSave() {
        zebfile::BeforeRenameForTesting(nullptr);
        Finish();
    }
    void Finish() {
        if (other_.joinable()) other_.join();
    }

  private:
    std::thread other_;
};

}  // namespace

// zebtool sets ATK of record 1 while this process saves HP of record 0.
TEST_P(ToolOvertaken, AnotherWriterWaitsForTheSaveAndWritesAfterIt) {
    for (const bool actionHoldsLock : {true, false}) {
        SCOPED_TRACE(actionHoldsLock ? "an action holding the lock" : "a caller of the library alone");
        WriteFile(db_, BuildImage(spec_));
        ToolRun other;
        SlowSave slow([&] { other = RunZebtool({"set", db_, "UNIT", "ATK", "1", "77"}); });
        {
            std::unique_ptr<zebfile::WriterLock> lock;
            if (actionHoldsLock) lock = std::make_unique<zebfile::WriterLock>(db_);
            zeb::TzebDatabase database(db_, GetParam());
            SetHealth(database, 42);
            database.Save();
            EXPECT_EQ(ReadFile(db_).size(), BuildImage(spec_).size()) << "the file is whole when the save returns";
        }
        slow.Finish();
        EXPECT_EQ(other.Status, 0) << other.Err;
        // Both changes are in the file, and its check words are right.
        EXPECT_EQ(Get("UNIT", "HP", 0), "42\n");
        EXPECT_EQ(Get("UNIT", "ATK", 1), "77\n");
        ExpectSound(db_);
    }
}

// The library's save writes the image it holds over a program that takes no
// lock (refusing to is the front ends' rule, held by their sessions).
TEST_P(ToolOvertaken, TheLibrarysSaveWritesItsImageOverAChangeMadeWithoutTheLock) {
    Bytes theirs = BuildImage(spec_);
    theirs[theirs.size() - 9] ^= 0x10;
    SlowSave slow([&] { std::filesystem::rename(dir_.Write("theirs.db", theirs), db_); });
    zeb::TzebDatabase database(db_, GetParam());
    SetHealth(database, 42);
    database.Save();
    slow.Finish();
    EXPECT_EQ(Get("UNIT", "HP", 0), "42\n");
    ExpectSound(db_);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToolOvertaken, ::testing::Bool(), LayoutName);
