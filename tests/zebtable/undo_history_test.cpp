// Undo and redo of changes to a file: the exact bytes back, check words
// included; the keystrokes of one cell as one step; refused after another
// program changed the file; bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cells/CellBatch.h"
#include "cells/CellEdit.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "fixture_builder.h"
#include "history/UndoHistory.h"
#include "records/RecordCommands.h"

using namespace zebtable;
using zebtest::Bytes;

namespace {

class UndoTest : public ::testing::TestWithParam<bool> {
  protected:
    UndoTest() {
        zebtest::TableSpec t;
        t.Name = "UNIT";
        t.RecordSize = 12;
        t.Fields = {{0, "NAME", 0, 64}, {718, "LVL", 64, 7}, {2, "ATK", 71, 12}};
        t.Records.assign(3, zebtest::Record(12));
        zebtest::DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = {t};
        // Wrong check words, as a file may come: undo puts them back too.
        spec.WrongHeaderCrc = spec.WrongFileSum = true;
        path_ = dir_.Write("undo.db", zebtest::BuildImage(spec));
    }
    FieldInfo Field(int Index) {
        const Session database(path_, Session::Access::Read);
        return ReadFields(database, ReadTables(database).front())[static_cast<size_t>(Index)];
    }
    // One cell edit as the editor makes it, inside a step.
    void Edit(int FieldIndex, int Record, const std::string &Text, const std::string &Key = {}) {
        history_.BeforeChange(path_, Key);
        const FieldInfo field = Field(FieldIndex);
        EditResult result;
        {
            Session database(path_, Session::Access::Write);
            result = EditCell(database, {"UNIT", FieldIndex, Record}, field, Text, ".");
        }
        ASSERT_NE(result.State, EditResult::Refused) << result.Reason;
        history_.AfterChange("edit", Key);
    }
    Bytes File() const { return zebtest::ReadFile(path_); }

    zebtest::TempDir dir_;
    std::string path_;
    UndoHistory history_;
};

}  // namespace

TEST_P(UndoTest, UndoPutsBackTheExactBytesAndRedoTheChange) {
    const Bytes original = File();
    Edit(1, 0, "5");
    const Bytes first = File();
    Edit(2, 1, "-7");
    const Bytes second = File();
    history_.BeforeChange(path_);
    {
        Session database(path_, Session::Access::Write);
        AddRecord(database, "UNIT");  // the table grows: the file's length changes
    }
    history_.AfterChange("add");
    const Bytes third = File();
    ASSERT_NE(third.size(), second.size());

    history_.Undo();
    EXPECT_EQ(File(), second);
    history_.Undo();
    EXPECT_EQ(File(), first);
    history_.Undo();
    EXPECT_EQ(File(), original);  // the wrong check words included
    EXPECT_FALSE(history_.CanUndo());
    history_.Redo();
    history_.Redo();
    history_.Redo();
    EXPECT_EQ(File(), third);
    EXPECT_FALSE(history_.CanRedo());
}

TEST_P(UndoTest, TheKeystrokesOfOneCellAreOneStep) {
    const Bytes original = File();
    Edit(1, 0, "1", "cell 1 0 edit 1");
    Edit(1, 0, "12", "cell 1 0 edit 1");
    Edit(1, 0, "123", "cell 1 0 edit 1");
    // The open step is the edit's own until another change comes.
    EXPECT_TRUE(history_.IsOpenStep("cell 1 0 edit 1"));
    EXPECT_FALSE(history_.IsOpenStep("cell 1 0 edit 2"));
    Edit(1, 1, "9", "cell 1 1 edit 2");
    EXPECT_FALSE(history_.IsOpenStep("cell 1 0 edit 1"));
    history_.Undo();
    EXPECT_FALSE(history_.IsOpenStep("cell 1 1 edit 2"));
    history_.Undo();
    EXPECT_EQ(File(), original);
    EXPECT_FALSE(history_.CanUndo());
    // A change to the cell in a later edit is a step of its own.
    history_.Redo();
    Edit(1, 0, "7", "cell 1 0 edit 3");
    history_.Undo();
    EXPECT_EQ(history_.UndoName(), "edit");
    history_.Undo();
    EXPECT_EQ(File(), original);
}

TEST_P(UndoTest, AChangeByAnotherProgramInTheMiddleOfAnEditEndsTheHistory) {
    Edit(1, 0, "5");
    Edit(1, 1, "1", "cell 1 1");
    Bytes outside = File();
    outside[outside.size() / 2] ^= 0x01;
    zebtest::WriteFile(path_, outside);
    // Another program's write lands in a later tick of the file system's
    // clock, however coarse that clock is.
    std::filesystem::last_write_time(path_, std::filesystem::last_write_time(path_) + std::chrono::seconds(2));
    Edit(1, 1, "12", "cell 1 1");
    // The steps before the other program's change are gone; the one after it
    // undoes to the file as that program left it.
    ASSERT_TRUE(history_.CanUndo());
    history_.Undo();
    EXPECT_EQ(File(), outside);
    EXPECT_FALSE(history_.CanUndo());
}

TEST_P(UndoTest, AFileChangedByAnotherProgramIsNotOverwritten) {
    Edit(1, 0, "5");
    Bytes outside = File();
    outside[outside.size() / 2] ^= 0x01;
    zebtest::WriteFile(path_, outside);
    EXPECT_THROW(history_.Undo(), ActionError);
    EXPECT_EQ(File(), outside);
    EXPECT_TRUE(history_.CanUndo());

    // Nor after a later edit: its own undo puts back the file as the other
    // program left it, and the step before that program's change is gone,
    // also when the file system's clock cannot tell the two writes apart.
    Edit(2, 1, "-7");
    history_.Undo();
    EXPECT_EQ(File(), outside);
    try {
        history_.Undo();
        ADD_FAILURE() << "the step before the other program's change was undone";
    } catch (const ActionError &Error) {
        EXPECT_NE(std::string(Error.what()).find("changed by another program"), std::string::npos) << Error.what();
    }
    EXPECT_EQ(File(), outside);
}

TEST_P(UndoTest, AStepIsNeverUndoneOverBytesItDidNotLeave) {
    // Another program's change that keeps the file's stamp (same size, in
    // place, within one tick of the clock) is still never overwritten.
    Edit(1, 0, "5");
    Bytes outside = File();
    const auto written = std::filesystem::last_write_time(path_);
    outside[outside.size() / 2] ^= 0x01;
    zebtest::WriteFile(path_, outside);
    std::filesystem::last_write_time(path_, written);
    Edit(2, 1, "-7");
    history_.Undo();
    EXPECT_EQ(File(), outside);
    EXPECT_THROW(history_.Undo(), ActionError);
    EXPECT_EQ(File(), outside);
}

TEST_P(UndoTest, TheOldestStepsGoFirstPastTheLimit) {
    history_ = UndoHistory(100);
    for (int i = 0; i < 50; ++i) Edit(1, i % 3, std::to_string(i + 1));
    EXPECT_LE(history_.KeptBytes(), 100u);
    EXPECT_TRUE(history_.LostOldest());
    int undone = 0;
    while (history_.CanUndo()) {
        history_.Undo();
        ++undone;
    }
    EXPECT_GE(undone, 2);
    EXPECT_LT(undone, 50);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UndoTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });
