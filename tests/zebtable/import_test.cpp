// The import of the front-end layer: plans that say what would change, the
// values no cell could take coming back unchanged, added records in reused
// slots, matches by key, fields that share a name, and an apply that
// writes only what was checked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>

#include "cells/CellEdit.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "exchange/Import.h"
#include "exchange/TableExport.h"
#include "fixture_builder.h"
#include "zebcore.h"

using namespace zebtable;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// GEAR: a string, an integer wider than the 32-bit value calls holding
// 2^35, a float holding NaN, a byte; record 1 deleted, no spare slot; the
// last record's name is Latin-1 beyond ASCII.
TableSpec Gear() {
    TableSpec t;
    t.Name = "GEAR";
    t.RecordSize = 15;
    t.Fields = {{0, "NAME", 0, 32}, {3, "WIDE", 32, 40}, {4, "FLT", 72, 32}, {3, "LVL", 104, 8}};
    const struct {
        const char *Name;
        uint64_t Wide;
        float Float;
        uint64_t Level;
        bool Deleted;
    } rows[] = {
        {"A", uint64_t{1} << 35, std::nanf(""), 1, false}, {"B", 5, 1.0f, 2, true}, {"\xE9t", 7, 2.0f, 3, false}};
    for (const auto &row : rows) {
        Bytes record = zebtest::Record(15);
        for (size_t i = 0; row.Name[i] != 0; ++i) record[i] = static_cast<uint8_t>(row.Name[i]);
        zebtest::SetBits(record, 32, 40, row.Wide);
        zebtest::SetBits(record, 72, 32, std::bit_cast<uint32_t>(row.Float));
        zebtest::SetBits(record, 104, 8, row.Level);
        zebtest::MarkDeleted(record, row.Deleted);
        t.Records.push_back(record);
    }
    return t;
}

// KEYS: ID held twice by records 1 and 2. DUPE: two fields named A.
TableSpec Bytes2(const std::string &Name, std::vector<zebtest::FieldSpec> Fields,
                 std::vector<std::vector<uint8_t>> Rows) {
    TableSpec t;
    t.Name = Name;
    t.RecordSize = 4;
    t.Fields = std::move(Fields);
    for (const auto &row : Rows) {
        Bytes record = zebtest::Record(4);
        for (size_t i = 0; i < row.size(); ++i) record[i] = row[i];
        t.Records.push_back(record);
    }
    return t;
}

std::string Changes(const ImportPlan &Plan) {
    std::string text;
    for (size_t i = 0; i < Plan.ChangedCellCount(); ++i) {
        const ImportCellChange c = Plan.ChangedCell(i);
        text += std::to_string(c.Line) + ":" + std::to_string(c.Record) + ":" +
                Plan.FieldNames[static_cast<size_t>(c.Field)] + ":" + std::string(c.OldText) + ">" +
                std::string(c.NewText) + "\n";
    }
    return text;
}

std::string Refusals(const ImportPlan &Plan) {
    std::string text;
    for (const ImportRefusal &r : Plan.Refusals)
        text += std::to_string(r.Line) + ":" + r.Column + ":" + r.Value + ":" + r.Reason + "\n";
    return text;
}

class ImportTest : public ::testing::TestWithParam<bool> {
  protected:
    ImportTest() {
        zebtest::DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = {Gear(), Bytes2("KEYS", {{3, "ID", 0, 8}, {3, "V", 8, 8}}, {{1, 10}, {2, 20}, {2, 30}, {3, 40}}),
                       Bytes2("DUPE", {{3, "A", 0, 8}, {3, "A", 8, 8}, {3, "B", 16, 8}}, {{1, 2, 3}, {4, 5, 6}})};
        db_ = dir_.Write("import.db", zebtest::BuildImage(spec));
    }

    ImportRequest Request(const std::string &Table, const std::string &Data, bool Add = false,
                          std::optional<std::string> Key = std::nullopt) {
        ImportRequest request;
        request.Table = Table;
        request.DataPath = dir_.Write("data.csv", Bytes(Data.begin(), Data.end()));
        request.AddUnmatched = Add;
        request.KeyField = std::move(Key);
        return request;
    }

    // A plan in a session of its own, closed unsaved as a front end does.
    ImportPlan Plan(const ImportRequest &Request) {
        Session database(db_, Session::Access::Read);
        return PlanImport(database, Request);
    }

    std::string Exported(const std::string &Table, ExportFormat Format = ExportFormat::Csv) {
        const Session database(db_, Session::Access::Read);
        std::ostringstream out;
        ExportTable(database, *FindTable(ReadTables(database), Table), Format, out);
        return out.str();
    }

    zebtest::TempDir dir_;
    std::string db_;
};

}  // namespace

TEST_P(ImportTest, ValuesNoCellTakesComeBackUnchanged) {
    const std::string csv = Exported("GEAR");
    EXPECT_EQ(csv, "REC #,NAME,WIDE,FLT,LVL\r\n0,A,34359738368,NAN,1\r\n1,B,5,1,2\r\n2,\xC3\xA9t,7,2,3\r\n");
    EXPECT_EQ(Exported("GEAR", ExportFormat::Json),
              "[\n"
              "{\"record\":0,\"deleted\":false,\"NAME\":\"A\",\"WIDE\":34359738368,\"FLT\":\"NAN\",\"LVL\":1},\n"
              "{\"record\":1,\"deleted\":true,\"NAME\":\"B\",\"WIDE\":5,\"FLT\":1,\"LVL\":2},\n"
              "{\"record\":2,\"deleted\":false,\"NAME\":\"\xC3\xA9t\",\"WIDE\":7,\"FLT\":2,\"LVL\":3}\n"
              "]\n");
    const ImportPlan plan = Plan(Request("GEAR", csv));
    EXPECT_FALSE(plan.Refused()) << Refusals(plan);
    EXPECT_EQ(plan.MatchedRecords, 3u);
    EXPECT_EQ(plan.ChangedCellCount(), 0u);
    EXPECT_EQ(plan.UnchangedCells, 12u);

    // Typed anew, the same texts are values a cell takes.
    const ImportPlan changed = Plan(Request("GEAR", "REC #,WIDE,FLT\n2,34359738368,NAN\n"));
    EXPECT_EQ(Refusals(changed), "");
    EXPECT_EQ(Changes(changed), "2:2:WIDE:7>34359738368\n2:2:FLT:2>NAN\n");
}

TEST_P(ImportTest, APlanListsEveryChangeAndTheApplyWritesExactlyThat) {
    // The added row takes the deleted record's slot, as the library adds.
    const ImportRequest request = Request("GEAR", "REC #,LVL,NAME\n2,9,Cx\n,4,New\n0,1,A\n", true);
    const ImportPlan plan = Plan(request);
    EXPECT_EQ(Refusals(plan), "");
    EXPECT_EQ(plan.DataRows, 3u);
    EXPECT_EQ(plan.MatchedRecords, 2u);
    EXPECT_EQ(plan.UnchangedCells, 2u);
    ASSERT_EQ(plan.Additions.size(), 1u);
    EXPECT_EQ(plan.Additions[0], (ImportAddition{3, 1}));
    EXPECT_EQ(Changes(plan), "2:2:LVL:3>9\n2:2:NAME:\xC3\xA9t>Cx\n3:1:LVL:0>4\n3:1:NAME:>New\n");

    const Bytes before = zebtest::ReadFile(db_);
    {
        Session database(db_, Session::Access::Write);
        const ImportOutcome outcome = ApplyImport(database, request, &plan);
        EXPECT_TRUE(outcome.Saved);
        EXPECT_TRUE(outcome.Plan == plan);
    }
    EXPECT_NE(zebtest::ReadFile(db_), before);
    EXPECT_EQ(Exported("GEAR"), "REC #,NAME,WIDE,FLT,LVL\r\n0,A,34359738368,NAN,1\r\n1,New,0,0,4\r\n2,Cx,7,2,9\r\n");
    EXPECT_EQ(zebtest::CheckWordProblems(zebtest::ReadFile(db_), GetParam()), "");
}

TEST_P(ImportTest, NumbersCompareByTheirBits) {
    // F holds -0 and 1.5; U, 32 unsigned bits, holds 4000000000 and 0: values
    // the set call denies though it stores them.
    TableSpec t;
    t.Name = "NUMS";
    t.RecordSize = 9;
    t.Fields = {{ZEB_FT_FLOAT, "F", 0, 32}, {ZEB_FT_UNSIGNED_INTEGER, "U", 32, 32}};
    for (const auto &[f, u] : {std::pair{-0.0f, 4000000000u}, std::pair{1.5f, 0u}}) {
        Bytes record = zebtest::Record(9);
        zebtest::SetBits(record, 0, 32, std::bit_cast<uint32_t>(f));
        zebtest::SetBits(record, 32, 32, u);
        t.Records.push_back(record);
    }
    zebtest::DatabaseSpec spec;
    spec.Crc = GetParam();
    spec.Tables = {t};
    db_ = dir_.Write("nums.db", zebtest::BuildImage(spec));

    // A data file's values are exact: "0" over -0 writes +0, and "-0" over
    // 1.5 writes -0.
    const ImportRequest request = Request("NUMS", "REC #,F,U\n0,$80000000,4000000000\n1,-0,4294967295\n");
    const ImportPlan plan = Plan(request);
    EXPECT_EQ(Refusals(plan), "");
    EXPECT_EQ(plan.UnchangedCells, 2u);
    EXPECT_EQ(Changes(plan), "3:1:F:1.5>$80000000\n3:1:U:0>4294967295\n");
    {
        Session database(db_, Session::Access::Write);
        EXPECT_TRUE(ApplyImport(database, request, &plan).Saved);
    }
    // Exported, -0 is in its exact form, which imports back as -0.
    EXPECT_EQ(Exported("NUMS"), "REC #,F,U\r\n0,$80000000,4000000000\r\n1,$80000000,4294967295\r\n");
    {
        const Session database(db_, Session::Access::Read);
        EXPECT_TRUE(std::signbit(ZEBFieldGetValueAsFloat(database.Handle(), "NUMS", "F", 1)));
    }
    EXPECT_EQ(Plan(request).ChangedCellCount(), 0u);
    EXPECT_EQ(Changes(Plan(Request("NUMS", "REC #,F\n0,0\n1,$80000000\n"))), "2:0:F:$80000000>0\n") << "+0 over -0";
}

TEST_P(ImportTest, AnApplyThatNoLongerMatchesItsCheckWritesNothing) {
    const ImportRequest request = Request("GEAR", "REC #,LVL\n2,9\n");
    const ImportPlan plan = Plan(request);
    ASSERT_EQ(plan.ChangedCellCount(), 1u);
    // Another action changes the cell in between.
    FieldInfo level;
    {
        const Session database(db_, Session::Access::Read);
        level = ReadFields(database, ReadTables(database).front())[3];
    }
    {
        Session database(db_, Session::Access::Write);
        ASSERT_EQ(EditCell(database, {"GEAR", 3, 2}, level, "5", ".").State, EditResult::Written);
    }
    const Bytes edited = zebtest::ReadFile(db_);
    {
        Session database(db_, Session::Access::Write);
        EXPECT_THROW(ApplyImport(database, request, &plan), ActionError);
    }
    EXPECT_EQ(zebtest::ReadFile(db_), edited);
}

TEST_P(ImportTest, ADeletedSlotThatARowChangesCannotTakeAnAddedRecord) {
    const ImportPlan plan = Plan(Request("GEAR", "REC #,LVL\n1,9\n,4\n", true));
    EXPECT_EQ(Refusals(plan), "2:::record 1 is deleted, and the record added for line 3 takes its slot\n");
    // Unchanged, the deleted record's row does not stand in the way.
    const ImportPlan unchanged = Plan(Request("GEAR", "REC #,LVL\n1,2\n,4\n", true));
    EXPECT_EQ(Refusals(unchanged), "");
    EXPECT_EQ(unchanged.Additions, (std::vector<ImportAddition>{{3, 1}}));
}

TEST_P(ImportTest, KeysMatchOneRecordOrAreRefused) {
    const ImportPlan plan = Plan(Request("KEYS", "ID,V\n1,11\n2,21\n$03,41\n$01,12\n", false, "ID"));
    EXPECT_EQ(Refusals(plan),
              "3:ID:2:more than one record of table KEYS holds this key\n"
              "5:ID:$01:record 0 is matched by line 2 too\n");
    EXPECT_EQ(Changes(plan), "2:0:V:10>11\n4:3:V:40>41\n");

    const ImportPlan added = Plan(Request("KEYS", "ID,V\n7,1\n$07,2\n", true, "ID"));
    EXPECT_EQ(Refusals(added), "3:ID:$07:line 2 adds this key too\n");
}

TEST_P(ImportTest, OnlyTheFirstOfFieldsSharingANameIsWritten) {
    // The export shows both fields named A with the first one's values.
    const std::string csv = Exported("DUPE");
    EXPECT_EQ(csv, "REC #,A,A,B\r\n0,1,1,3\r\n1,4,4,6\r\n");
    EXPECT_EQ(Plan(Request("DUPE", csv)).ChangedCellCount(), 0u);

    const ImportPlan plan = Plan(Request("DUPE", "REC #,A,A\n0,9,1\n1,4,8\n"));
    EXPECT_EQ(Changes(plan), "2:0:A:1>9\n");
    EXPECT_EQ(Refusals(plan), "3:A:8:field 1 shares its name with field 0, which is the one written by that name\n");
    EXPECT_THROW(Plan(Request("DUPE", "REC #,A,A,A\n0,1,1,1\n")), ActionError);
}

TEST_P(ImportTest, ColumnsWithoutATitleMustStayEmpty) {
    // As a sheet reads when a cell right of the table holds a note.
    const ImportPlan plan = Plan(Request("GEAR", "REC #,LVL,\n2,4,\n0,1,note\n"));
    EXPECT_EQ(Refusals(plan), "3::note:a value in column 3, which has no title\n");
    EXPECT_EQ(Changes(plan), "2:2:LVL:3>4\n");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImportTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) { return Info.param ? "Crc" : "Sum"; });
