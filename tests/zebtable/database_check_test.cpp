// The check report as the front ends read it: a line for every problem,
// however long the report, and none for a sound database.
#include <gtest/gtest.h>

#include <string>

#include "core/DatabaseCheck.h"
#include "core/Session.h"
#include "fixture_builder.h"

using namespace zebtable;

namespace {

zebtest::DatabaseSpec OneTable() {
    zebtest::TableSpec t;
    t.Name = "UNIT";
    t.RecordSize = 4;
    t.Fields = {{3, "HP", 0, 16}};
    t.Records = {zebtest::Record(4, {1}), zebtest::Record(4, {2})};
    zebtest::DatabaseSpec spec;
    spec.Tables = {t};
    return spec;
}

TEST(DatabaseCheck, ReadsALineForEveryProblem) {
    zebtest::DatabaseSpec checkWords = OneTable();
    checkWords.WrongHeaderCrc = checkWords.WrongDirectoryCrc = true;
    // Every field after the first named as the first: a line each, some
    // hundred kilobytes of them.
    zebtest::DatabaseSpec sameNames = OneTable();
    sameNames.Tables[0].Fields.assign(2000, {3, "HP", 0, 16});
    const struct {
        const char *Name;
        zebtest::DatabaseSpec Spec;
        int64_t Problems;
        const char *LastLine;  // how the last line starts
    } cases[] = {
        {"sound", OneTable(), 0, nullptr},
        {"check words", checkWords, 2, "directory: DirectoryCrc "},
        {"2000 fields of one name", sameNames, 1999, "table UNIT (directory entry 0): field 1999 HP: same name"},
    };
    zebtest::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const Session database(dir.Write("check.db", zebtest::BuildImage(c.Spec)), Session::Access::Read);
        const CheckReport report = CheckDatabase(database);
        EXPECT_EQ(report.ProblemCount, c.Problems);
        ASSERT_EQ(report.Lines.size(), static_cast<size_t>(c.Problems));
        EXPECT_EQ(report.Unlisted(), 0);
        if (c.LastLine) {
            EXPECT_EQ(report.Lines.back().rfind(c.LastLine, 0), 0u) << report.Lines.back();
        }
    }
}

}  // namespace
