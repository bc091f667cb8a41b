// The comparison of two databases in the front-end layer: what it reports
// and in which order, files that the library would take for one, and the
// bound on what the first file may take in memory.
#include <gtest/gtest.h>

#include "changes/Diff.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "fixture_builder.h"

using namespace zebtable;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// Every record is 4 bytes; each row's bytes fill its leading bytes, and rows past the end of
// Deleted stay live.
TableSpec Table(const std::string &Name, std::vector<zebtest::FieldSpec> Fields, std::vector<std::vector<uint8_t>> Rows,
                std::vector<bool> Deleted = {}) {
    TableSpec t;
    t.Name = Name;
    t.RecordSize = 4;
    t.Fields = std::move(Fields);
    for (size_t r = 0; r < Rows.size(); ++r) {
        Bytes record = zebtest::Record(4);
        for (size_t i = 0; i < Rows[r].size(); ++i) record[i] = Rows[r][i];
        zebtest::MarkDeleted(record, r < Deleted.size() && Deleted[r]);
        t.Records.push_back(record);
    }
    return t;
}

// A comparison as a front end runs it: the first file read whole and its
// session closed, then the second opened.
uint64_t Compare(const std::string &First, const std::string &Second, const DiffOptions &Options, DiffSink &Sink) {
    // The lambda closes the first session before the second is opened, so FirstDatabase must keep
    // all it needs.
    const FirstDatabase first = [&] {
        const Session database(First, Session::Access::Read);
        return FirstDatabase(database, Options);
    }();
    const Session second(Second, Session::Access::Read);
    // Returns the number of differences reported to Sink.
    return DiffDatabases(first, second, Sink);
}

// Every difference as one line of text, and the tables as they begin.
class Recorder : public DiffSink {
  public:
    void BeginTable(std::string_view Table, bool InFirst, bool InSecond) override {
        text += "[" + std::string(Table) + (InFirst ? " 1" : "") + (InSecond ? " 2" : "") + "]\n";
    }
    void Add(const Difference &Found) override {
        // Indexed by the value of Difference::Kind, so this list follows the order of that
        // enumeration.
        static const char *Kinds[] = {"table-",  "table+",  "field-",  "field+", "field~",
                                      "record-", "record+", "deleted", "cell"};
        // Record reads -1 for differences of a whole table or field, as the expected texts show.
        text += std::string(Kinds[static_cast<int>(Found.What)]) + " " + std::to_string(Found.Record) + " " +
                std::string(Found.Field);
        if (Found.OldField) text += " from " + std::to_string(Found.OldField->BitCount);
        if (Found.NewField) text += " to " + std::to_string(Found.NewField->BitCount);
        if (Found.What == Difference::Kind::DeletedChanged) text += Found.NewDeleted ? " now deleted" : " now live";
        if (Found.What == Difference::Kind::CellChanged)
            text += " " + std::string(Found.OldText) + ">" + std::string(Found.NewText);
        text += "\n";
    }
    std::string text;
};

class DiffTest : public ::testing::TestWithParam<bool> {
  protected:
    std::string Write(const std::string &Name, std::vector<TableSpec> Tables) {
        zebtest::DatabaseSpec spec;
        // The parameter chooses the file layout, named Crc or Sum by the instantiation.
        spec.Crc = GetParam();
        spec.Tables = std::move(Tables);
        return dir_.Write(Name, zebtest::BuildImage(spec));
    }
    zebtest::TempDir dir_;
};

}  // namespace

TEST_P(DiffTest, DifferencesComeTableByTableInOrder) {
    // GONE exists only in the first file; UNIT has two fields named A, and its third record is
    // deleted.
    const std::string first = Write("first.db", {Table("GONE", {{3, "X", 0, 8}}, {{1}}),
                                                 Table("UNIT", {{3, "A", 0, 8}, {3, "A", 8, 8}, {3, "B", 16, 8}},
                                                       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {false, false, true})});
    // In the second, the second A narrows from 8 to 4 bits, B gives way to C, and record 1's first
    // byte is 9 instead of 4.
    const std::string second =
        Write("second.db", {Table("UNIT", {{3, "A", 0, 8}, {3, "A", 8, 4}, {2, "C", 16, 8}}, {{1, 2, 3}, {9, 5, 6}}),
                            Table("NEW", {}, {})});
    Recorder recorder;
    const uint64_t found = Compare(first, second, {}, recorder);
    EXPECT_EQ(recorder.text,
              "[GONE 1]\n"
              "table- -1 \n"
              "[UNIT 1 2]\n"
              "field- -1 B from 8\n"
              "field~ -1 A from 8 to 4\n"  // the second A, matched to the second A
              "field+ -1 C to 8\n"
              "cell 1 A 4>9\n"  // both fields named A show the first one
              "cell 1 A 4>9\n"
              "record- 2 \n"
              "[NEW 2]\n"
              "table+ -1 \n");
    // Eight in all: one removed table, three field changes, two cell changes, one removed record
    // and one added table.
    EXPECT_EQ(found, 8u);

    DiffCounter counter;
    Compare(first, second, {}, counter);
    // GONE, UNIT and NEW, in the order they were reported.
    ASSERT_EQ(counter.Tables().size(), 3u);
    const TableDiffCounts &unit = counter.Tables()[1];
    EXPECT_EQ(unit.Table, "UNIT");
    // Both changed cells lie in record 1, so one record counts as changed.
    EXPECT_EQ(unit.RecordsChanged, 1u);
    EXPECT_EQ(unit.CellsChanged, 2u);
    EXPECT_EQ(unit.RecordsRemoved, 1u);
    EXPECT_EQ(unit.FieldsAdded + unit.FieldsRemoved + unit.FieldsChanged, 3u);
    // NEW exists only in the second file.
    EXPECT_FALSE(counter.Tables()[2].InFirst);
}

TEST_P(DiffTest, OneTableOnlyAndDeletedStates) {
    const std::string first = Write(
        "a.db", {Table("UNIT", {{3, "A", 0, 8}}, {{1}, {2}}, {true, false}), Table("ITEM", {{3, "A", 0, 8}}, {{1}})});
    const std::string second = Write("b.db", {Table("UNIT", {{3, "A", 0, 8}}, {{1}, {2}, {3}}, {false, true}),
                                              Table("ITEM", {{3, "A", 0, 8}}, {{5}})});
    DiffOptions options;
    // Only UNIT is compared, so ITEM's change from 1 to 5 goes unreported.
    options.Table = "UNIT";
    Recorder recorder;
    Compare(first, second, options, recorder);
    // Record 0 changes from deleted to live, record 1 from live to deleted, and record 2 exists
    // only in the second file.
    EXPECT_EQ(recorder.text, "[UNIT 1 2]\ndeleted 0  now live\ndeleted 1  now deleted\nrecord+ 2 \n");
    options.Table = "NONE";
    // A table that neither file has is refused with an ActionError.
    EXPECT_THROW(Compare(first, second, options, recorder), ActionError);
}

TEST_P(DiffTest, FilesTheLibraryWouldOpenAsOneAreComparedAsTwo) {
    // The library compares paths without letter case: these two name one
    // database for it, and two different files here.
    const std::string lower = Write("game.db", {Table("UNIT", {{3, "A", 0, 8}}, {{1}})});
    Recorder recorder;
    // A file compared with itself has no differences.
    EXPECT_EQ(Compare(lower, lower, {}, recorder), 0u);
#if !defined(_WIN32)
    // Only where file names keep letter case do these two names give two files.
    const std::string upper = Write("GAME.db", {Table("UNIT", {{3, "A", 0, 8}}, {{2}})});
    EXPECT_EQ(Compare(lower, upper, {}, recorder), 1u);
    // The recorder's text still holds the table line from the comparison above, hence two.
    EXPECT_EQ(recorder.text, "[UNIT 1 2]\n[UNIT 1 2]\ncell 0 A 1>2\n");
#endif
}

TEST_P(DiffTest, TheFirstFileMayTakeNoMoreMemoryThanAllowed) {
    // 5000 records in one table of three fields; the file is compared with itself, so only the
    // memory limit can make the comparison fail.
    std::vector<std::vector<uint8_t>> rows(5000, std::vector<uint8_t>{7, 7, 7});
    const std::string path = Write("big.db", {Table("BIG", {{3, "A", 0, 8}, {3, "B", 8, 8}, {3, "C", 16, 8}}, rows)});
    DiffOptions options;
    options.MemoryLimit = 10000;
    Recorder recorder;
    try {
        Compare(path, path, options, recorder);
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "compared beyond the limit";
    } catch (const ActionError &Error) {
        // Only the start of the message is fixed; the rest is free to vary.
        EXPECT_EQ(std::string(Error.what()).rfind("The databases cannot be compared: ", 0), 0u) << Error.what();
    }
}

// Every test runs once with each layout.
INSTANTIATE_TEST_SUITE_P(Layouts, DiffTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) { return Info.param ? "Crc" : "Sum"; });
