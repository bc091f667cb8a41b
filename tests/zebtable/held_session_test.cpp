// One session held across many writes and record commands: refusals name
// the cell and change nothing, the file changes only when saved, and a
// read-only session writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cells/TableCells.h"
#include "core/ActionError.h"
#include "core/HeldSession.h"
#include "fixture_builder.h"

using namespace zebtable;
using zebtest::Bytes;

namespace {

// Every record starts with HP set to 700, and the two spare slots give AddRecord room to add a
// record, which becomes record 3.
class HeldSessionTest : public ::testing::Test {
  protected:
    HeldSessionTest() {
        zebtest::TableSpec t;
        t.Name = "UNIT";
        t.RecordSize = 12;
        t.Fields = {{0, "NAME", 0, 64}, {3, "HP", 64, 16}, {2, "ATK", 80, 12}};
        Bytes record = zebtest::Record(12);
        zebtest::SetBits(record, 64, 16, 700);
        t.Records = {record, record, record};
        t.SpareSlots = 2;
        zebtest::DatabaseSpec spec;
        spec.Crc = true;
        spec.Tables = {t};
        path_ = dir_.Write("held.db", zebtest::BuildImage(spec));
    }

    zebtest::TempDir dir_;
    std::string path_;
};

}  // namespace

TEST_F(HeldSessionTest, WritesLandInTheFileOnlyWhenSaved) {
    const Bytes before = zebtest::ReadFile(path_);
    {
        HeldSession held(path_, Session::Access::Write);
        // "$384" is hexadecimal: 3·256 + 8·16 + 4 = 900, and the cell shows it in decimal.
        EXPECT_EQ(held.SetCell("UNIT", "HP", 1, "$384"), "900");
        EXPECT_EQ(held.SetCell("UNIT", "NAME", 1, "Golem"), "Golem");
        EXPECT_EQ(held.AddRecord("UNIT"), 3);
        EXPECT_TRUE(held.SetRecordDeleted("UNIT", 0, true));
        // SetRecordDeleted returns whether the state changed, and record 0 is already deleted by
        // the line before.
        EXPECT_FALSE(held.SetRecordDeleted("UNIT", 0, true));
        EXPECT_EQ(held.CellText("UNIT", "HP", 1), "900");
        EXPECT_TRUE(held.IsDeleted("UNIT", 0));
        // Every change so far is held in the session; the file keeps its bytes until Save.
        EXPECT_EQ(zebtest::ReadFile(path_), before);
        EXPECT_TRUE(held.Changed());
        EXPECT_TRUE(held.Save());
        // A second Save finds nothing left unsaved and returns false.
        EXPECT_FALSE(held.Save());
    }

    const HeldSession reread(path_, Session::Access::Read);
    EXPECT_EQ(reread.Table("UNIT").RecordCount, 4);
    EXPECT_EQ(reread.CellText("UNIT", "HP", 1), "900");
    EXPECT_EQ(reread.CellText("UNIT", "NAME", 1), "Golem");
    EXPECT_TRUE(reread.IsDeleted("UNIT", 0));
    EXPECT_EQ(zebtest::CheckWordProblems(zebtest::ReadFile(path_), true), "");
}

TEST_F(HeldSessionTest, ARefusalNamesTheCellAndWritesNothingOfTheBatch) {
    HeldSession held(path_, Session::Access::Write);
    try {
        // HP 5 for record 0 is valid, but 5000 cannot fit the 12 bits of ATK (4096 values), and
        // "1." is refused for HP, so the whole batch is refused.
        held.SetCells("UNIT", {{0, "HP", "5"}, {2, "ATK", "5000"}, {1, "HP", "1."}});
        FAIL() << "refused values were written";
    } catch (const CellRefused &Error) {
        const std::string message = Error.what();
        EXPECT_NE(message.find("table UNIT, record 2, field ATK: out of range"), std::string::npos) << message;
        EXPECT_NE(message.find("table UNIT, record 1, field HP: "), std::string::npos) << message;
        EXPECT_EQ(message.find("record 0"), std::string::npos) << message;
    }
    // Record 0's valid value was not applied either, because a refused batch leaves every cell as
    // it was.
    EXPECT_EQ(held.CellText("UNIT", "HP", 0), "700");
    EXPECT_FALSE(held.Changed());
    // SetCells returns how many cells it changed; writing the value the cell already holds counts
    // as no change and does not mark the session changed.
    EXPECT_EQ(held.SetCells("UNIT", {{0, "HP", "700"}}), 0u);  // already held: no change
    EXPECT_FALSE(held.Changed());
}

TEST_F(HeldSessionTest, WhatTheFileLacksIsNotFound) {
    const HeldSession held(path_, Session::Access::Read);
    // Returns which kind of thing NotFound reports as missing; if the call does not throw, the
    // test fails.
    const auto missing = [&](auto Call) -> NotFound::What {
        try {
            Call();
        } catch (const NotFound &Error) {
            return Error.Missing();
        }
        ADD_FAILURE() << "found";
        return NotFound::What::Table;
    };
    EXPECT_EQ(missing([&] { held.CellText("ITEM", "HP", 0); }), NotFound::What::Table);
    EXPECT_EQ(missing([&] { held.CellText("UNIT", "MP", 0); }), NotFound::What::Field);
    // The table has records 0 to 2, so both 3 and -1 are outside it.
    EXPECT_EQ(missing([&] { held.CellText("UNIT", "HP", 3); }), NotFound::What::Record);
    EXPECT_EQ(missing([&] { held.IsDeleted("UNIT", -1); }), NotFound::What::Record);
}

TEST_F(HeldSessionTest, AReadOnlySessionWritesNothing) {
    HeldSession readOnly(path_, Session::Access::Read);
    EXPECT_THROW(readOnly.SetCell("UNIT", "HP", 0, "1"), ActionError);
    EXPECT_THROW(readOnly.AddRecord("UNIT"), ActionError);
    // On a read-only session, Save returns false instead of throwing, while writes throw
    // ActionError.
    EXPECT_FALSE(readOnly.Save());
}

TEST_F(HeldSessionTest, ASessionClosedUnsavedLeavesTheFileAsItWas) {
    const Bytes before = zebtest::ReadFile(path_);
    {
        HeldSession held(path_, Session::Access::Write);
        held.SetCell("UNIT", "HP", 0, "1");
        held.RemoveRecord("UNIT", 2);
    }
    EXPECT_EQ(zebtest::ReadFile(path_), before);
}

// The library's save writes whatever the disk holds; a writing session never
// replaces a version it did not read, and says why.
TEST_F(HeldSessionTest, ASaveIsRefusedRatherThanDropAChangeMadeWithoutTheLock) {
    Bytes theirs = zebtest::ReadFile(path_);
    // Flipping one bit near the end of the file gives a version that differs from the one the
    // session read.
    theirs[theirs.size() - 9] ^= 0x10;
    const struct {
        const char *Name;
        std::function<void()> Meanwhile;
    } cases[] = {
        {"replaced by another file", [&] { std::filesystem::rename(dir_.Write("theirs.db", theirs), path_); }},
        {"overwritten in place", [&] { zebtest::WriteFile(path_, Bytes(theirs.begin(), theirs.end() - 1)); }},
        {"removed", [&] { std::filesystem::remove(path_); }},
    };
    const Bytes original = zebtest::ReadFile(path_);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the original bytes, because the case before it replaced, shortened
        // or removed the file.
        zebtest::WriteFile(path_, original);
        HeldSession held(path_, Session::Access::Write);
        // A pending change gives Save something to write when the file is changed behind the
        // session.
        EXPECT_EQ(held.SetCell("UNIT", "HP", 1, "5"), "5");
        c.Meanwhile();
        const bool existed = std::filesystem::exists(path_);
        const Bytes left = existed ? zebtest::ReadFile(path_) : Bytes{};
        try {
            held.Save();
            ADD_FAILURE() << "the session replaced a file that changed since it was read";
        } catch (const FileActionError &Error) {
            EXPECT_NE(std::string(Error.what()).find("another program changed the file since it was read"),
                      std::string::npos)
                << Error.what();
        }
        // After the refused save the file is exactly what the other change left, or is still
        // absent if it was removed.
        EXPECT_EQ(std::filesystem::exists(path_), existed);
        if (existed) {
            EXPECT_EQ(zebtest::ReadFile(path_), left);
        }
    }
}
