// The workbook export of a table: number fields become number cells that
// read back as the texts the grid shows, and the import of the export
// changes nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "core/Session.h"
#include "exchange/DataFile.h"
#include "exchange/Import.h"
#include "exchange/TableExport.h"
#include "fixture_builder.h"
#include "workbook/read/WorkbookReader.h"
#include "zebcore.h"

using namespace zebtable;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

struct Row {
    const char *Name;
    float Float;
    int32_t Signed;
    uint32_t Unsigned;
    uint64_t Wide;
};

// Floats the grid shows in its 15 digits or as a word, the ends of the
// 32-bit fields, RK's limit, and a whole number beyond 2^53, which no double
// holds exactly.
const Row rows[] = {
    {"12", 0.1f, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), 5},
    {"A b", 1e20f, -1, 0, (uint64_t{1} << 53) + 1},
    {"", 1.5e-5f, 536870912, 536870911, uint64_t{1} << 35},
    {"x", -0.0f, 0, 7, 0},
    {"y", std::numeric_limits<float>::infinity(), 3, 3, 3},
    {"z", std::nanf(""), 4, 4, 4},
    {"w", 1.0f / 3.0f, 5, 5, 5},
    {"v", -123456.789f, 6, 6, 6},
};

TableSpec Mixed() {
    TableSpec t;
    t.Name = "MIX";
    t.RecordSize = 24;
    t.Fields = {{ZEB_FT_STRING, "NAME", 0, 32},
                {ZEB_FT_FLOAT, "F", 32, 32},
                {ZEB_FT_SIGNED_INTEGER, "S", 64, 32},
                {ZEB_FT_UNSIGNED_INTEGER, "U", 96, 32},
                {ZEB_FT_UNSIGNED_INTEGER, "W", 128, 56}};
    for (const Row &row : rows) {
        Bytes record = zebtest::Record(24);
        for (size_t i = 0; row.Name[i] != 0; ++i) record[i] = static_cast<uint8_t>(row.Name[i]);
        zebtest::SetBits(record, 32, 32, std::bit_cast<uint32_t>(row.Float));
        zebtest::SetBits(record, 64, 32, static_cast<uint32_t>(row.Signed));
        zebtest::SetBits(record, 96, 32, row.Unsigned);
        zebtest::SetBits(record, 128, 56, row.Wide);
        t.Records.push_back(record);
    }
    return t;
}

class WorkbookExportTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (!WorkbookExportAvailable() || !WorkbookImportAvailable()) GTEST_SKIP() << "this build has no workbooks";
        zebtest::DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = {Mixed()};
        db_ = dir_.Write("mix.db", zebtest::BuildImage(spec));
    }

    std::string Csv() const {
        const Session database(db_, Session::Access::Read);
        std::ostringstream out;
        ExportTable(database, *FindTable(ReadTables(database), "MIX"), ExportFormat::Csv, out);
        return out.str();
    }

    zebtest::TempDir dir_;
    std::string db_;
};

}  // namespace

// What the workbook reader makes of the number cells is what the grid shows
// where the two write a number alike; where they differ (the grid's
// exponents, its words for what is no number) the value is the same.
TEST_P(WorkbookExportTest, ReadsBackAsTheGridShowsAndImportsUnchanged) {
    const std::string path = dir_.Path() + "/MIX.xls";
    {
        const Session database(db_, Session::Access::Read);
        EXPECT_EQ(ExportTableToWorkbook(database, *FindTable(ReadTables(database), "MIX"), path), 8u);
    }
    EXPECT_EQ(Csv(),
              "REC #,NAME,F,S,U,W\r\n"
              "0,12,0.100000001490116,-2147483648,4294967295,5\r\n"
              "1,A b,1.00000002004088E20,-1,0,9007199254740993\r\n"
              "2,,1.49999996210681E-5,536870912,536870911,34359738368\r\n"
              "3,x,$80000000,0,7,0\r\n"
              "4,y,INF,3,3,3\r\n"
              "5,z,NAN,4,4,4\r\n"
              "6,w,0.333333343267441,5,5,5\r\n"
              "7,v,-123456.7890625,6,6,6\r\n");

    workbook::WorkbookReader reader = workbook::WorkbookReader::OpenFile(path);
    std::string read;
    std::vector<std::string> row;
    while (reader.ReadRow(row)) {
        for (size_t c = 0; c < row.size(); ++c) read += (c ? "," : "") + row[c];
        read += "\n";
    }
    EXPECT_EQ(read,
              "REC #,NAME,F,S,U,W\n"
              "0,12,0.100000001490116,-2147483648,4294967295,5\n"
              "1,A b,100000002004087996416,-1,0,9007199254740993\n"
              "2,,0.0000149999996210681,536870912,536870911,34359738368\n"
              "3,x,$80000000,0,7,0\n"
              "4,y,INF,3,3,3\n"
              "5,z,NAN,4,4,4\n"
              "6,w,0.333333343267441,5,5,5\n"
              "7,v,-123456.7890625,6,6,6\n");

    ImportRequest request;
    request.Table = "MIX";
    request.DataPath = path;
    Session database(db_, Session::Access::Read);
    const ImportPlan plan = PlanImport(database, request);
    EXPECT_TRUE(plan.Refusals.empty()) << plan.Refusals.front().Column << ": " << plan.Refusals.front().Reason;
    EXPECT_EQ(plan.MatchedRecords, 8u);
    EXPECT_EQ(plan.ChangedCellCount(), 0u);
    EXPECT_EQ(plan.UnchangedCells, 40u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WorkbookExportTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });
