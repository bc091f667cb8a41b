// The check of a database through ZEBDatabaseCheck: "ok" for every sound
// database, one line per problem for damaged ones, the report cut at a line
// end with every problem counted, and a database that the check leaves
// exactly as it was; the room a whole report needs
// (ZEBDatabaseCheckReportSize).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "DemoDatabase.h"
#include "api_helpers.h"

using namespace zebtest;

namespace {

// Table A: records 0 to 2, record 1 deleted, two spare slots. Table B: two
// records.
DatabaseSpec Sound(bool Crc) {
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec a;
    a.Name = "A";
    a.RecordSize = 8;
    a.Fields = {
        {ZEB_FT_UNSIGNED_INTEGER, "ID", 0, 16}, {ZEB_FT_STRING, "NAME", 16, 32}, {ZEB_FT_SIGNED_INTEGER, "V", 48, 8}};
    Bytes deleted = Record(8, {2, 0, 'b'});
    MarkDeleted(deleted);
    a.Records = {Record(8, {1, 0, 'a'}), deleted, Record(8, {3, 0, 'c'})};
    a.SpareSlots = 2;
    TableSpec b;
    b.Name = "B";
    b.RecordSize = 4;
    b.Fields = {{ZEB_FT_INTEGER, "N", 0, 16}};
    b.Records = {Record(4, {7}), Record(4, {8})};
    spec.Tables = {a, b};
    return spec;
}

// Size of table A's block in the sound database with Spare spare slots.
uint32_t BlockOfA(bool Crc, uint32_t Spare) { return (Crc ? 36 + 4 : 28) + 3 * 16 + (3 + Spare) * 8; }

void FixFileSum(Bytes &Image) { Put32(Image, 0, ReferenceByteSum(Image.data() + 4, Image.size() - 4)); }

struct CheckResult {
    int32_t Count;
    std::string Report;
    // What ZEBDatabaseCheckReportSize tells.
    int32_t ReportSize;
};

CheckResult Check(int32_t Handle) {
    std::vector<char> buffer(1 << 16, '#');
    const int32_t count = ZEBDatabaseCheck(Handle, buffer.data(), static_cast<int32_t>(buffer.size()));
    return {count, buffer.data(), ZEBDatabaseCheckReportSize(Handle)};
}

// The size of Report with its zero byte, as the size call gives it.
int32_t SizeOf(const std::string &Report) { return static_cast<int32_t>(Report.size() + 1); }

std::vector<std::string> Lines(const std::string &Report) {
    std::vector<std::string> lines;
    std::istringstream in(Report);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sound databases --------------------------------------------------------------

TEST(Check, SoundDatabasesAreOk) {
    DatabaseSpec bare;  // one table without fields, records or slots
    bare.Tables.emplace_back();
    bare.Tables[0].Name = "BARE";
    bare.Tables[0].RecordSize = 3;
    // A field that reaches onto the deleted bit is a layout, not damage.
    const auto withField = [](FieldSpec Field) {
        DatabaseSpec spec = Sound(true);
        spec.Tables[0].Fields.push_back(Field);
        return spec;
    };
    const struct {
        const char *Name;
        DatabaseSpec Spec;
    } databases[] = {
        {"sample", Sound(true)},
        {"demo", zebdemo::DemoDatabase(true)},
        {"no tables", DatabaseSpec{}},
        {"table without fields or slots", bare},
        {"a number field on the deleted bit", withField({3, "X", 56, 8})},
        {"a text field on the deleted bit", withField({0, "S", 40, 24})},
    };
    TempDir dir;
    for (const auto &d : databases) {
        for (const bool crc : {true, false}) {
            SCOPED_TRACE(std::string(d.Name) + (crc ? " in the CRC layout" : " in the sum layout"));
            DatabaseSpec spec = d.Spec;
            spec.Crc = crc;
            OpenFile db(dir.Write("sound.db", BuildImage(spec)));
            ASSERT_GE(db, 0);
            const CheckResult result = Check(db);
            EXPECT_EQ(result.Count, 0);
            EXPECT_EQ(result.Report, "ok");
            EXPECT_EQ(result.ReportSize, 3) << "\"ok\" and its zero byte";
        }
    }
}

// Damaged databases --------------------------------------------------------------

struct Damage {
    const char *Name;
    // Changes the description, or the image after it was built.
    void (*Spec)(DatabaseSpec &, bool Crc);
    void (*Image)(Bytes &, bool Crc);
    // The problems found in each layout; 0 where the damage has no meaning.
    int32_t CrcCount, SumCount;
    const char *Line;  // a fragment of one of the lines
};

void Unchanged(Bytes &, bool) {}
void AsBuilt(DatabaseSpec &, bool) {}

const Damage damages[] = {
    // Check words and the directory.
    {"HeaderCrc", [](DatabaseSpec &s, bool) { s.WrongHeaderCrc = true; }, Unchanged, 1, 0, "file header: HeaderCrc 0x"},
    {"FileSize", [](DatabaseSpec &s, bool) { s.FileSize = 1000; }, Unchanged, 1, 0,
     "file header: FileSize 1000 but the file has 236 bytes"},
    {"DirectoryCrc", [](DatabaseSpec &s, bool) { s.WrongDirectoryCrc = true; }, Unchanged, 1, 0,
     "directory: DirectoryCrc 0x"},
    {"TableHeaderCrc", [](DatabaseSpec &s, bool) { s.Tables[1].WrongHeaderCrc = true; }, Unchanged, 1, 0,
     "table B (directory entry 1): TableHeaderCrc 0x"},
    {"TableDataCrc", [](DatabaseSpec &s, bool) { s.Tables[0].WrongDataCrc = true; }, Unchanged, 1, 0,
     "table A (directory entry 0): TableDataCrc 0x"},
    {"FileSum", [](DatabaseSpec &s, bool) { s.WrongFileSum = true; }, Unchanged, 0, 1, "file header: FileSum 0x"},
    // The directory's check word is read where a directory of no entries
    // keeps it, over the first entry.
    {"NegativeTableCount", [](DatabaseSpec &s, bool) { s.TableCount = -3; }, Unchanged, 2, 0,
     "file header: TableCount -3 is negative"},
    // The 26 entries that the file holds locate headers beyond its end.
    {"DirectoryPastTheEnd", [](DatabaseSpec &s, bool) { s.TableCount = 1000; }, Unchanged, 1 + 26, 0,
     "directory: 1000 entries and DirectoryCrc take bytes 24 to 8027, past the end of the file (236 bytes)"},
    // Both tables then lie beyond the end.
    {"NoDirectoryEnd", AsBuilt,
     [](Bytes &image, bool) {
         image.resize(4 + 2 * 16);
         FixFileSum(image);
     },
     0, 1 + 2, "directory: 2 entries and no DirectoryEnd before the end of the file (36 bytes)"},
    {"DirectoryEndCut", AsBuilt,
     [](Bytes &image, bool) {
         image.resize(4 + 2 * 16 + 2);
         FixFileSum(image);
     },
     0, 1 + 2, "directory: DirectoryEnd at bytes 36 to 39 runs past the end of the file (38 bytes)"},
    // Where the blocks lie.
    {"TableBeyondTheEnd", [](DatabaseSpec &s, bool) { s.Tables[1].TableOffset = 100000; }, Unchanged, 1, 1,
     "table B (directory entry 1): header at byte 1000"},
    {"BlocksOutOfOrder",
     [](DatabaseSpec &s, bool) {
         s.BlockOrder = {1, 0};
     },
     Unchanged, 1, 1,
     "table B (directory entry 1): block lies before the block of table A (directory entry 0), out of directory "
     "order"},
    {"OneBlockNamedTwice", [](DatabaseSpec &s, bool) { s.Tables[1].TableOffset = 0; }, Unchanged, 1, 1,
     "table B (directory entry 1): names the same block as table A (directory entry 0)"},
    // B's header lies in A's zero spare slots: an empty table of RecordSize 0,
    // whose FirstDeleted 0 names no record and (CRC layout) whose
    // TableHeaderCrc 0 is wrong.
    {"BlocksOverlap",
     [](DatabaseSpec &s, bool crc) {
         s.Tables[0].SpareSlots = 10;
         s.Tables[1].TableOffset = BlockOfA(crc, 10) - (crc ? 4 : 0) - 40;
     },
     Unchanged, 4, 3, "overlaps the block of table A (directory entry 0) at bytes "},
    {"BlockPastTheEnd", AsBuilt,
     [](Bytes &image, bool) {
         image.resize(image.size() - 3);
         FixFileSum(image);
     },
     0, 1, "table B (directory entry 1): block at bytes 156 to 207 reaches past the end of the file (205 bytes)"},
    // The block then reaches past the end too.
    {"DescriptorsPastTheEnd", [](DatabaseSpec &s, bool) { s.Tables[1].FieldCount = 100; }, Unchanged, 0, 2,
     "table B (directory entry 1): FieldCount 100 but the file holds 1 descriptor"},
    // Fields.
    {"FieldOutsideTheRecord",
     [](DatabaseSpec &s, bool) {
         s.Tables[0].Fields.push_back({3, "X", 60, 8});
     },
     Unchanged, 1, 1, "table A (directory entry 0): field 3 X: bits 60 to 67 reach outside the record (bits 0 to 63)"},
    {"TwoFieldsOfOneName", [](DatabaseSpec &s, bool) { s.Tables[0].Fields[2].Name = "ID"; }, Unchanged, 1, 1,
     "table A (directory entry 0): field 2 ID: same name as field 0; calls by name reach only that one"},
    // Counts.
    {"RecordCountAboveCapacity", [](DatabaseSpec &s, bool) { s.Tables[0].RecordCount = 9; }, Unchanged, 1, 1,
     "table A (directory entry 0): RecordCount 9 above Capacity 5"},
    {"DeletedCount", [](DatabaseSpec &s, bool) { s.Tables[0].DeletedCount = 3; }, Unchanged, 1, 1,
     "table A (directory entry 0): DeletedCount 3 but 1 record in use is marked deleted"},
    {"FirstDeletedLive", [](DatabaseSpec &s, bool) { s.Tables[0].FirstDeleted = 0; }, Unchanged, 1, 1,
     "table A (directory entry 0): FirstDeleted 0 names a live record"},
    {"FirstDeletedNotInUse", [](DatabaseSpec &s, bool) { s.Tables[0].FirstDeleted = 4; }, Unchanged, 1, 1,
     "table A (directory entry 0): FirstDeleted 4 names a record not in use (3 in use)"},
    {"RecordSizeZero",
     [](DatabaseSpec &s, bool) {
         s.Tables[1].RecordSize = 0;
         s.Tables[1].Fields.clear();
     },
     Unchanged, 1, 1, "table B (directory entry 1): RecordSize 0: records have no bytes and no deleted bit"},
    // Names.
    {"TwoTablesOfOneName", [](DatabaseSpec &s, bool) { s.Tables[1].Name = "A"; }, Unchanged, 1, 1,
     "table A (directory entry 1): same name as table A (directory entry 0); calls by name reach only that one"},
    {"NameWithAControlCharacter",
     [](DatabaseSpec &s, bool) {
         s.Tables[1].Name = "b\x01";
         s.Tables[1].DeletedCount = 2;
     },
     Unchanged, 1, 1, "table $6201 (directory entry 1): DeletedCount 2 but 0 records in use are marked deleted"},
};

class DamagedDatabase : public ::testing::TestWithParam<std::tuple<Damage, bool>> {};

void PrintTo(const Damage &D, std::ostream *Out) { *Out << D.Name; }

// Every damage gives its line, and checking changes nothing: a checked
// database saves to the same bytes as its twin that was not checked.
TEST_P(DamagedDatabase, IsReportedAndLeftAsItWas) {
    const auto &[damage, crc] = GetParam();
    const int32_t expected = crc ? damage.CrcCount : damage.SumCount;
    DatabaseSpec spec = Sound(crc);
    damage.Spec(spec, crc);
    Bytes image = BuildImage(spec);
    damage.Image(image, crc);
    TempDir dir;
    const std::string checked = dir.Write("checked.db", image), twin = dir.Write("twin.db", image);

    OpenFile db(checked);
    ASSERT_GE(db, 0);
    const CheckResult result = Check(db);
    EXPECT_EQ(result.Count, expected) << result.Report;
    EXPECT_EQ(Lines(result.Report).size(), static_cast<size_t>(expected)) << result.Report;
    EXPECT_NE(result.Report.find(damage.Line), std::string::npos) << result.Report;
    EXPECT_EQ(result.ReportSize, SizeOf(result.Report));
    EXPECT_EQ(Check(db).Report, result.Report) << "a second check finds the same";

    ASSERT_TRUE(ZEBSave(db));
    OpenFile other(twin);
    ASSERT_TRUE(ZEBSave(other));
    EXPECT_EQ(ReadFile(checked), ReadFile(twin));
}

// Each damage in the layouts where it has a meaning.
std::vector<std::tuple<Damage, bool>> DamagesAndLayouts() {
    std::vector<std::tuple<Damage, bool>> cases;
    for (const Damage &damage : damages) {
        if (damage.CrcCount) cases.emplace_back(damage, true);
        if (damage.SumCount) cases.emplace_back(damage, false);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Check, DamagedDatabase, ::testing::ValuesIn(DamagesAndLayouts()), [](const auto &Info) {
    return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "Crc" : "Sum");
});

// Files that are no database at all open in the sum layout, and their check
// finds problems.
TEST(Check, FilesThatAreNoDatabaseHaveProblems) {
    std::mt19937 random(11);
    auto noise = [&](size_t Size) {
        Bytes bytes(Size);
        for (auto &b : bytes) b = static_cast<uint8_t>(random());
        return bytes;
    };
    const std::string text = "Dear diary,\nthe database would not open today.\n";
    // The start of a picture: signature, header chunk, some pixels.
    Bytes picture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0};
    const Bytes pixels = noise(3000);
    picture.insert(picture.end(), pixels.begin(), pixels.end());
    const struct {
        const char *Name;
        Bytes Data;
    } files[] = {
        {"empty", {}},         {"three bytes", {1, 2, 3}},   {"four zero bytes", Bytes(4, 0)},
        {"noise", noise(100)}, {"more noise", noise(70000)}, {"text", Bytes(text.begin(), text.end())},
        {"picture", picture},
    };
    TempDir dir;
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        OpenFile db(dir.Write("not-a-database", f.Data));
        ASSERT_GE(db, 0);
        const CheckResult result = Check(db);
        EXPECT_GT(result.Count, 0);
        EXPECT_NE(result.Report, "ok");
        EXPECT_EQ(Lines(result.Report).size(), static_cast<size_t>(result.Count));
        EXPECT_EQ(result.ReportSize, SizeOf(result.Report));
    }
}

// The report buffer --------------------------------------------------------------

TEST(Check, AReportCutShortEndsAtALineEndAndCountsEveryProblem) {
    DatabaseSpec spec = Sound(true);
    spec.WrongHeaderCrc = spec.WrongDirectoryCrc = true;
    spec.Tables[0].WrongDataCrc = true;
    TempDir dir;
    OpenFile db(dir.Write("three.db", BuildImage(spec)));
    const CheckResult full = Check(db);
    ASSERT_EQ(full.Count, 3);
    const std::vector<std::string> lines = Lines(full.Report);
    ASSERT_EQ(lines.size(), 3u);

    for (size_t size = 1; size <= full.Report.size() + 2; ++size) {
        SCOPED_TRACE("ReportSize " + std::to_string(size));
        // The longest run of whole lines that fits in size - 1 bytes.
        std::string expected;
        for (const std::string &line : lines) {
            const std::string longer = expected.empty() ? line : expected + "\n" + line;
            if (longer.size() > size - 1) break;
            expected = longer;
        }
        std::vector<char> buffer(size + 8, '#');
        EXPECT_EQ(ZEBDatabaseCheck(db, buffer.data(), static_cast<int32_t>(size)), 3);
        EXPECT_EQ(std::string(buffer.data()), expected);
        EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<ptrdiff_t>(size), buffer.end(), [](char c) {
            return c == '#';
        })) << "nothing written past ReportSize bytes";
    }
    // "ok" too is left out when it does not fit.
    OpenFile sound(dir.Write("sound.db", BuildImage(Sound(false))));
    char small[2] = {'#', '#'};
    EXPECT_EQ(ZEBDatabaseCheck(sound, small, 2), 0);
    EXPECT_EQ(small[0], '\0');
}

TEST(Check, ReportSizeZeroWritesNothingAndStillCounts) {
    DatabaseSpec spec = Sound(false);
    spec.WrongFileSum = true;
    TempDir dir;
    OpenFile db(dir.Write("sum.db", BuildImage(spec)));
    EXPECT_EQ(ZEBDatabaseCheck(db, nullptr, 0), 1);
    char untouched[4] = "abc";
    EXPECT_EQ(ZEBDatabaseCheck(db, untouched, 0), 1);
    EXPECT_EQ(ZEBDatabaseCheck(db, untouched, -5), 1);
    EXPECT_STREQ(untouched, "abc");
}

// Read with the size the size call gives, the report is whole: a line for
// every problem, also where it is longer than any buffer guessed beforehand.
// One byte less leaves its last line out.
TEST(Check, TheReportSizeHoldsTheWholeReportAndOneByteLessLeavesALineOut) {
    DatabaseSpec checkWords = Sound(true);
    checkWords.WrongHeaderCrc = checkWords.WrongDirectoryCrc = true;
    checkWords.Tables[0].WrongDataCrc = true;
    DatabaseSpec counts = Sound(false);
    counts.WrongFileSum = true;
    counts.Tables[0].DeletedCount = 0;
    counts.Tables[0].FirstDeleted = 2;
    // Every field but the first named as the first: a line each, far more
    // than 64 KiB of them.
    DatabaseSpec sameNames = Sound(true);
    sameNames.Tables[1].Fields.assign(2000, {ZEB_FT_INTEGER, "N", 0, 16});
    const struct {
        const char *Name;
        DatabaseSpec Spec;
        int32_t Problems;
    } cases[] = {
        {"sound", Sound(true), 0},
        {"check words", checkWords, 3},
        {"counts in the sum layout", counts, 3},
        {"2000 fields of one name", sameNames, 1999},
    };
    TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        OpenFile db(dir.Write("report.db", BuildImage(c.Spec)));
        const int32_t size = ZEBDatabaseCheckReportSize(db);
        ASSERT_GT(size, 1);

        std::vector<char> whole(static_cast<size_t>(size) + 8, '#');
        EXPECT_EQ(ZEBDatabaseCheck(db, whole.data(), size), c.Problems);
        const std::string report(whole.data());
        EXPECT_EQ(SizeOf(report), size);
        EXPECT_EQ(Lines(report).size(), static_cast<size_t>(std::max(c.Problems, 1)));
        EXPECT_TRUE(std::all_of(whole.begin() + size, whole.end(), [](char b) { return b == '#'; }))
            << "nothing written past ReportSize bytes";
        if (report.size() < (1 << 16)) {
            EXPECT_EQ(report, Check(db).Report) << "as a roomier buffer holds it";
        }

        std::vector<char> shorter(static_cast<size_t>(size) - 1, '#');
        EXPECT_EQ(ZEBDatabaseCheck(db, shorter.data(), size - 1), c.Problems) << "every problem still counted";
        const size_t lastBreak = report.rfind('\n');
        EXPECT_EQ(std::string(shorter.data()), lastBreak == std::string::npos ? "" : report.substr(0, lastBreak));
    }
}

TEST(Check, AHandleThatIsNotOpenGivesMinusOne) {
    TempDir dir;
    const int32_t closed = ZEBOpen(dir.Write("closed.db", BuildImage(Sound(true))).c_str());
    ASSERT_TRUE(ZEBClose(closed));
    for (const int32_t handle : {-1, closed, closed + 1000, INT32_MIN}) {
        SCOPED_TRACE(handle);
        char report[16] = "untouched";
        EXPECT_EQ(ZEBDatabaseCheck(handle, report, sizeof report), -1);
        EXPECT_STREQ(report, "untouched");
        EXPECT_EQ(ZEBDatabaseCheck(handle, nullptr, 0), -1);
        EXPECT_EQ(ZEBDatabaseCheckReportSize(handle), -1);
    }
}

// The check sees the database as it stands in memory, not the file.
TEST(Check, SeesChangesNotYetSaved) {
    TempDir dir;
    OpenFile db(dir.Write("changed.db", BuildImage(Sound(true))));
    ASSERT_EQ(Check(db).Report, "ok");
    ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "B", "N", 0, 99));
    CheckResult result = Check(db);
    EXPECT_EQ(result.Count, 1);
    EXPECT_EQ(result.Report.rfind("table B (directory entry 1): TableDataCrc ", 0), 0u) << result.Report;
    EXPECT_EQ(result.ReportSize, SizeOf(result.Report)) << "the size of the report as it stands";
    ASSERT_TRUE(ZEBSave(db));
    EXPECT_EQ(Check(db).Report, "ok") << "the save wrote the check words";

    ASSERT_EQ(ZEBTableRecordAdd(db, "B", 1), 2) << "a new slot";
    result = Check(db);
    EXPECT_EQ(result.Count, 2);
    const std::vector<std::string> lines = Lines(result.Report);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("table B (directory entry 1): TableHeaderCrc ", 0), 0u) << result.Report;
    EXPECT_EQ(lines[1].rfind("table B (directory entry 1): TableDataCrc ", 0), 0u) << result.Report;
    ASSERT_TRUE(ZEBSave(db));
    EXPECT_EQ(Check(db).Report, "ok");
}

}  // namespace
