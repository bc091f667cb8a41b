// Typed text written through one action: a value that lands is saved with
// right check words, anything else leaves the file byte for byte as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "cells/CellBatch.h"
#include "cells/CellEdit.h"
#include "cells/TableCells.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "file_age.h"
#include "fixture_builder.h"
#include "records/RecordCommands.h"

using namespace zebtable;
using zebtest::AgeFile;
using zebtest::Bytes;

namespace {

// The file's last write time; tests compare it with the value AgeFile returns, so any save between
// the two shows up as a different time.
std::filesystem::file_time_type Identity(const std::string &Path) { return std::filesystem::last_write_time(Path); }

class CellEditTest : public ::testing::TestWithParam<bool> {
  protected:
    // Each test starts from a fresh two-record UNIT table, built in the check-word layout that the
    // test's parameter chooses.
    CellEditTest() {
        zebtest::TableSpec t;
        t.Name = "UNIT";
        t.RecordSize = 12;
        // Entries are {type, name, first bit, bit count}. NAME spans bits 0 to 63 (eight bytes),
        // LVL spans bits 64 to 70, and ATK spans bits 71 to 82. LVL and ATK therefore share byte
        // 8, which is how the neighbour checks catch a write that spills into the next field.
        t.Fields = {{0, "NAME", 0, 64}, {718, "LVL", 64, 7}, {2, "ATK", 71, 12}};
        Bytes record = zebtest::Record(12);
        // Both records start with LVL set to 5, the value the Unchanged cases and the neighbour
        // check expect.
        zebtest::SetBits(record, 64, 7, 5);
        t.Records = {record, record};
        // CheckWords reads the same parameter, so the layout a file is built in is also the one it
        // is checked against.
        spec_.Crc = GetParam();
        spec_.Tables = {t};
        path_ = dir_.Write("edit.db", zebtest::BuildImage(spec_));
    }

    FieldInfo Field(int Index) {
        // The read session ends when Field returns, so Edit never has a read and a write session
        // open on the file at once.
        const Session database(path_, Session::Access::Read);
        return ReadFields(database, ReadTables(database).front())[static_cast<size_t>(Index)];
    }
    // Reads the field's description first, then applies the typed text to record Record in a write
    // session of its own.
    EditResult Edit(int FieldIndex, const std::string &Text, int Record = 0) {
        const FieldInfo field = Field(FieldIndex);
        Session database(path_, Session::Access::Write);
        return EditCell(database, {"UNIT", FieldIndex, Record}, field, Text, ".");
    }
    // An action in a session of its own, as a front end runs it.
    template <typename Action>
    auto Writing(Action &&Do) {
        Session database(path_, Session::Access::Write);
        return Do(database);
    }
    std::string Shown(int FieldIndex, int Record = 0) {
        const Session database(path_, Session::Access::Read);
        return std::string(ReadTableCells(database, 0, {}).CellText(FieldIndex, Record));
    }
    // CheckWordProblems returns an empty string when the file's check words are right, so tests
    // compare the result with "".
    std::string CheckWords() { return zebtest::CheckWordProblems(zebtest::ReadFile(path_), GetParam()); }

    zebtest::TempDir dir_;
    zebtest::DatabaseSpec spec_;
    std::string path_;
};

}  // namespace

TEST_P(CellEditTest, AValueThatLandsIsSavedAndReadBack) {
    // ATK is 12 bits and signed. "$800" sets only its top bit, so the value is -2048, and CellBits
    // sign-extends it to 32 bits as 0xFFFFF800.
    const EditResult result = Edit(2, "$800");
    EXPECT_EQ(result.State, EditResult::Written);
    EXPECT_EQ(result.CellText, "-2048");
    // The value as the value call gives it, for the grid's hex view.
    EXPECT_EQ(result.CellBits, 0xFFFFF800u);
    EXPECT_EQ(Shown(2), "-2048");
    EXPECT_EQ(Shown(1), "5");  // the neighbour's bits are untouched
    EXPECT_EQ(CheckWords(), "");
    // Hex typed into a string field gives its bytes. The cell must then read "Zebra", while
    // CellBits stays empty.
    const EditResult name = Edit(0, "$5A65627261");
    EXPECT_EQ(name.CellText, "Zebra");
    EXPECT_FALSE(name.CellBits);  // a string has no such value
    EXPECT_EQ(Shown(0), "Zebra");
}

TEST_P(CellEditTest, ASessionOpenedForReadingSavesNothing) {
    const Bytes before = zebtest::ReadFile(path_);
    {
        Session database(path_, Session::Access::Read);
        // Writing through a session opened with Access::Read throws std::logic_error instead of
        // saving, and the bytes on disk stay as they were.
        EXPECT_THROW(WriteCellChanges(database, "UNIT", {{1, 0, "9"}}, "."), std::logic_error);
    }
    EXPECT_EQ(zebtest::ReadFile(path_), before);
}

TEST_P(CellEditTest, AnythingElseLeavesTheFileAsItWas) {
    const Bytes before = zebtest::ReadFile(path_);
    const auto identity = AgeFile(path_);
    // Each case stops before a write. LVL's 7 bits hold at most 127, so 200 fails; thirteen
    // characters exceed NAME's eight bytes; 3000 exceeds ATK's signed 12-bit top of 2047. A lone
    // "-" is not yet a value, and "5" and "$05" both equal the 5 LVL already holds.
    struct Case {
        const char *Name;
        int Field;
        std::string Typed;
        EditResult::Status State;
    } cases[] = {
        {"7 bits refuse 200", 1, "200", EditResult::Refused},
        {"eight bytes refuse thirteen", 0, "ZebraLongName", EditResult::Refused},
        {"12-bit signed refuses 3000", 2, "3000", EditResult::Refused},
        {"a sign waits", 2, "-", EditResult::Waiting},
        {"the value the field holds", 1, "5", EditResult::Unchanged},
        {"the same value in hex", 1, "$05", EditResult::Unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const EditResult result = Edit(c.Field, c.Typed);
        EXPECT_EQ(result.State, c.State);
        // Only a refusal must carry a reason; the Waiting and Unchanged states are checked by
        // state alone.
        if (c.State == EditResult::Refused) {
            EXPECT_FALSE(result.Reason.empty());
        }
    }
    EXPECT_EQ(zebtest::ReadFile(path_), before);
    EXPECT_EQ(Identity(path_), identity);  // never saved
}

TEST_P(CellEditTest, AFileThatCannotBeWrittenOrOpenedIsReported) {
    const Bytes before = zebtest::ReadFile(path_);
    // Makes the file read-only, so the save step of an accepted edit is what fails.
    chmod(path_.c_str(), 0444);
    try {
        Edit(1, "9");
        ADD_FAILURE() << "a read-only file was written";
    } catch (const ActionError &Error) {
        // An rfind at position 0 returning 0 means the message begins with this prefix. The OS
        // reason that follows must mention "read-only".
        EXPECT_EQ(std::string(Error.what()).rfind("The database could not be saved to " + path_ + ": ", 0), 0u)
            << Error.what();
        EXPECT_NE(std::string(Error.what()).find("read-only"), std::string::npos) << Error.what();
    }
    EXPECT_EQ(zebtest::ReadFile(path_), before);

    // Read while the file still exists; the EditWithoutFile checks below use this description
    // after the file is gone.
    const FieldInfo field = Field(1);
    chmod(path_.c_str(), 0644);  // Windows removes no read-only file
    ASSERT_EQ(std::remove(path_.c_str()), 0);
    try {
        Edit(1, "9");
        ADD_FAILURE() << "a missing file was written";
    } catch (const ActionError &Error) {
        // A missing file fails at open, before any text is applied, with the platform's
        // missing-file reason and a closing full stop.
        EXPECT_EQ(std::string(Error.what()),
                  "The database file " + path_ + " cannot be opened: " + zebtest::MissingFileReason() + ".");
    }
    // Text that waits, or that the field as last read refuses, needs no file.
    const auto waiting = EditWithoutFile(ParseCellInput(field, "$", "."));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->State, EditResult::Waiting);
    const auto refused = EditWithoutFile(ParseCellInput(field, "200", "."));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->State, EditResult::Refused);
    // 0 to 127 is the range of LVL's 7 unsigned bits.
    EXPECT_EQ(refused->Reason, "out of range: the field holds 0 to 127");
    // "9" fits the field, so the edit needs the file, and EditWithoutFile gives no result.
    EXPECT_FALSE(EditWithoutFile(ParseCellInput(field, "9", ".")));
}

TEST_P(CellEditTest, AWriteThatDoesNotReadBackIsNotSaved) {
    // A damaged header says three records are in use in two slots: the third
    // cannot be written.
    spec_.Tables[0].Records.push_back(zebtest::Record(12));
    spec_.Tables[0].Capacity = 2;
    // The image keeps two stored records and two slots, while RecordCount then claims three.
    spec_.Tables[0].Records.pop_back();
    spec_.Tables[0].RecordCount = 3;
    path_ = dir_.Write("damaged.db", zebtest::BuildImage(spec_));
    const Bytes before = zebtest::ReadFile(path_);
    // Record 2 is the third record, which has no slot, so the write cannot be read back. Reading
    // it back gives 0 instead of 9, the edit is refused, and nothing is saved.
    const EditResult result = Edit(1, "9", 2);
    EXPECT_EQ(result.State, EditResult::Refused);
    EXPECT_EQ(result.Reason, "the field reads back 0, not 9");
    EXPECT_EQ(zebtest::ReadFile(path_), before);
}

TEST_P(CellEditTest, RecordsAreAddedAndRemovedOrTheFailureSaid) {
    // With records 0 and 1 present, AddRecord returns 2, and the saved file must still pass its
    // check words.
    EXPECT_EQ(Writing([](Session &Database) { return AddRecord(Database, "UNIT"); }), 2);
    EXPECT_EQ(CheckWords(), "");
    Writing([](Session &Database) { RemoveRecord(Database, "UNIT", 0); });
    EXPECT_THROW(Writing([](Session &Database) { RemoveRecord(Database, "UNIT", 2); }), ActionError);
    EXPECT_THROW(Writing([](Session &Database) { return AddRecord(Database, "NONE"); }), ActionError);
    // A name with a control character is said as the list shows it.
    try {
        Writing([](Session &Database) {
            RemoveRecord(Database,
                         "\x01"
                         "AB",
                         0);
        });
        ADD_FAILURE() << "no table \\x01AB";
    } catch (const ActionError &Error) {
        // The name is reported as "$" followed by the hex of its bytes, not as raw text.
        EXPECT_STREQ(Error.what(), "The database has no table $014142.");
    }
    const Session database(path_, Session::Access::Read);
    // Confirms the count after one add and one remove: 2 + 1 - 1.
    EXPECT_EQ(ReadTables(database).front().RecordCount, 2);
}

TEST_P(CellEditTest, AFullTableThatCannotGrowIsReported) {
    zebtest::TableSpec t;
    t.Name = "FULL";
    t.RecordSize = 1;
    // Fills the table with 65535 one-byte records, so AddRecord must report that the table cannot
    // grow rather than add a record.
    t.Records.assign(65535, Bytes{1});
    spec_.Tables = {t};
    path_ = dir_.Write("full.db", zebtest::BuildImage(spec_));
    try {
        Writing([](Session &Database) { return AddRecord(Database, "FULL"); });
        ADD_FAILURE() << "a record was reported added";
    } catch (const ActionError &Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "No record could be added to table FULL: every slot is in use and the table cannot grow.");
    }
}

TEST_P(CellEditTest, ABatchWithOneRefusedCellWritesNothing) {
    std::vector<CellChange> changes;
    // Even i edit LVL in record 0 and odd i edit ATK in record 1, each with i % 100. The last even
    // change, i = 998, leaves LVL at "98", and i = 999 leaves ATK at "99".
    for (int i = 0; i < 1000; ++i) changes.push_back({1 + i % 2, i % 2, std::to_string(i % 100)});
    // Change 636 is even, so it targets LVL, whose 7 bits cannot hold 200.
    changes[636].Text = "200";       // beyond LVL's 7 bits
    changes.push_back({2, 0, "-"});  // not a whole value
    const Bytes before = zebtest::ReadFile(path_);
    const BatchResult refused =
        Writing([&](Session &Database) { return WriteCellChanges(Database, "UNIT", changes, "."); });
    // Refusals are listed in change order: 636 first, then the "-" appended at index 1000. One
    // refusal is enough for no change to be written.
    ASSERT_EQ(refused.Refused.size(), 2u);
    EXPECT_EQ(refused.Refused[0].Change, 636u);
    EXPECT_EQ(refused.Refused[0].Reason, "out of range: the field holds 0 to 127");
    EXPECT_EQ(refused.Refused[1].Reason, "not a whole value");
    EXPECT_EQ(refused.Written, 0u);
    EXPECT_EQ(zebtest::ReadFile(path_), before);

    changes[636].Text = "37";
    changes.pop_back();
    const BatchResult written =
        Writing([&](Session &Database) { return WriteCellChanges(Database, "UNIT", changes, "."); });
    EXPECT_TRUE(written.Refused.empty());
    // Every change in a successful batch counts as either written or unchanged.
    EXPECT_EQ(written.Written + written.Unchanged, changes.size());
    // CellTexts is indexed by change, so entry 999 is the text ATK shows after its last change.
    EXPECT_EQ(written.CellTexts[999], "99");
    EXPECT_EQ(Shown(1, 0), "98");  // the last write of a cell stands
    EXPECT_EQ(Shown(2, 1), "99");
    EXPECT_EQ(CheckWords(), "");

    // Values the cells already hold change nothing and save nothing.
    const auto identity = AgeFile(path_);
    const BatchResult again = Writing([](Session &Database) {
        // 0x62 is 98, the value LVL now holds in record 0, and ATK in record 1 already holds 99,
        // so both count as Unchanged.
        return WriteCellChanges(Database, "UNIT", {{1, 0, "$62"}, {2, 1, "99"}}, ".");
    });
    EXPECT_EQ(again.Written, 0u);
    EXPECT_EQ(again.Unchanged, 2u);
    EXPECT_EQ(Identity(path_), identity);
}

// A front end reads the typed text once, for the field as it last read it,
// and hands that on: written as read while the file's field reads text alike,
// read again by the rules of the field the file holds now when it does not.
TEST_P(CellEditTest, TextReadForAFieldTheFileHasChangedIsReadAgain) {
    struct Case {
        const char *Name;
        // Only Kind and BitCount differ from the file's LVL, so each case tests how EditCell
        // treats a field that has changed since it was last read.
        FieldKind Kind;  // LVL as last read; the file's is 7 bits unsigned
        uint32_t BitCount;
        std::string Typed;
        EditResult::Status State;
        std::string Shown;
    } cases[] = {
        {"read for LVL as it is", FieldKind::Unsigned, 7, "9", EditResult::Written, "9"},
        {"read for a wider LVL: the file's refuses", FieldKind::Unsigned, 12, "200", EditResult::Refused, "9"},
        {"read for a signed LVL: the file's bits", FieldKind::Signed, 7, "$7F", EditResult::Written, "127"},
    };
    // The cases share one file and run in order: the second case's expected "9" is the value the
    // first case wrote.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FieldInfo lastRead = Field(1);
        lastRead.Kind = c.Kind;
        lastRead.BitCount = c.BitCount;
        // Parsing must accept the text for the field as last read, so any refusal below comes from
        // EditCell reading the text again.
        const CellInput typed = ParseCellInput(lastRead, c.Typed, ".");
        ASSERT_EQ(typed.State, CellInput::Accepted);
        const EditResult result = Writing([&](Session &Database) {
            // This overload takes the already-parsed input together with the raw text, so that
            // EditCell can read the text again when the file's field differs.
            return EditCell(Database, {"UNIT", 1, 0}, lastRead, typed, c.Typed, ".");
        });
        EXPECT_EQ(result.State, c.State);
        EXPECT_EQ(Shown(1), c.Shown);
        if (c.State == EditResult::Refused) {
            EXPECT_EQ(result.Reason, "out of range: the field holds 0 to 127");
        }
    }
    EXPECT_EQ(CheckWords(), "");
}

// Every CellEditTest runs twice, once per check-word layout, with test names ending in Crc or Sum.
INSTANTIATE_TEST_SUITE_P(Layouts, CellEditTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

// Typing the text a float cell shows keeps the bits it stands for; any
// other text writes its own bits, the exact "$" form included. A 64-bit
// field takes its whole range.
TEST(CellEditExact, TheCellsOwnTextKeepsItsBits) {
    zebtest::TableSpec t;
    t.Name = "EXAC";
    t.RecordSize = 13;
    // F is a 32-bit field at bit 0 and U64 a 64-bit field at bit 32, so U64 ends at bit 95, inside
    // the 13-byte record.
    t.Fields = {{4, "F", 0, 32}, {3, "U64", 32, 64}};
    zebtest::DatabaseSpec spec;
    spec.Crc = false;  // the record ends the file
    spec.Tables = {t};
    zebtest::TempDir dir;
    struct Case {
        const char *Name;
        uint32_t Held;
        std::string Typed;
        EditResult::Status State;
        uint32_t After;
    } cases[] = {
        {"-0 typed as shown", 0x80000000u, "0", EditResult::Unchanged, 0x80000000u},
        {"a NaN's payload typed as shown", 0x7FC00123u, "NAN", EditResult::Unchanged, 0x7FC00123u},
        {"a negative NaN typed as shown", 0xFFC00000u, "NAN", EditResult::Unchanged, 0xFFC00000u},
        {"-0 over +0", 0, "-0", EditResult::Written, 0x80000000u},
        {"+0 over -0 in the exact form", 0x80000000u, "$00000000", EditResult::Written, 0},
        {"a payload in the exact form", 0x7FC00000u, "$7FC00123", EditResult::Written, 0x7FC00123u},
        {"the largest single's 15 digits", 0, "-3.40282346638529E38", EditResult::Written, 0xFF7FFFFFu},
        {"infinity", 0, "INF", EditResult::Written, 0x7F800000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes record = zebtest::Record(13);
        zebtest::SetBits(record, 0, 32, c.Held);
        spec.Tables[0].Records = {record};
        // Each case builds a fresh image under the same name, holding Held in F, before the edit.
        const std::string path = dir.Write("exact.db", zebtest::BuildImage(spec));
        {
            Session database(path, Session::Access::Write);
            const FieldInfo field = ReadFields(database, ReadTables(database).front())[0];
            EXPECT_EQ(EditCell(database, {"EXAC", 0, 0}, field, c.Typed, ".").State, c.State);
        }
        const Bytes image = zebtest::ReadFile(path);
        // Without a CRC the record is the file's last 13 bytes, so F's bits are read from there.
        EXPECT_EQ(zebtest::GetBits(Bytes(image.end() - 13, image.end()), 0, 32), c.After);
    }
    Bytes record = zebtest::Record(13);
    spec.Tables[0].Records = {record};
    const std::string path = dir.Write("exact.db", zebtest::BuildImage(spec));
    Session database(path, Session::Access::Write);
    const FieldInfo field = ReadFields(database, ReadTables(database).front())[1];
    // The largest 64-bit unsigned value must be written and shown unchanged.
    const EditResult result = EditCell(database, {"EXAC", 1, 0}, field, "18446744073709551615", ".");
    EXPECT_EQ(result.State, EditResult::Written);
    EXPECT_EQ(result.CellText, "18446744073709551615");
}
