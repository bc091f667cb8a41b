// Every command of the real program on a fixture file: its main path, its
// refusals and its exit statuses. Tests whose suite name holds "Main" run
// under wine too (tests/tool/CMakeLists.txt).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ToolFixture.h"
#include "file_age.h"

using namespace zebtest;

namespace {

// An empty Part is found in any text, so a case that expects an empty message passes whatever the
// program wrote, as the set case for the value already held relies on.
bool Contains(const std::string &Text, const std::string &Part) { return Text.find(Part) != std::string::npos; }

using ToolMainRead = ToolTest;
using ToolMainEdit = ToolTest;
using ToolRecords = ToolTest;
using ToolRefusals = ToolTest;
using ToolInfoJson = ToolTest;

}  // namespace

// None of these runs opens x.db or the other names. A missing file also ends with 2, so the
// message, not the status, is what shows that the arguments were refused.
TEST(ToolMainUsage, WrongUsageExitsWithTwoAndSaysHow) {
    // Args leaves out the program's own name. Said only has to occur somewhere in standard error,
    // not match it whole.
    struct Case {
        const char *Name;
        std::vector<std::string> Args;
        const char *Said;
    } cases[] = {
        {"no command", {}, "usage: zebtool COMMAND"},
        {"unknown command", {"frobnicate"}, "no command \"frobnicate\""},
        {"unknown option", {"info", "x.db", "--fast"}, "unknown option --fast"},
        {"too few arguments", {"get", "x.db", "UNIT"}, "too few arguments"},
        {"too many arguments", {"check", "a.db", "b.db"}, "too many arguments"},
        {"a value missing", {"export", "x.db", "UNIT", "--format"}, "--format needs a value"},
        {"a flag with a value", {"import", "x.db", "T", "d.csv", "--add=yes"}, "--add takes no value"},
        {"a count that is no number", {"add", "x.db", "UNIT", "--count", "two"}, "--count must be a whole number"},
    };
    for (const Case &c : cases) {
        // Tags any failure inside the loop with the case's name, since every case shares the same
        // few assertion lines.
        SCOPED_TRACE(c.Name);
        const ToolRun run = RunZebtool(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(Contains(run.Err, c.Said)) << run.Err;
    }
}

// Each command name is searched with two spaces before it and one after, so it is only found
// standing as a word in the list; "  delete " does not match inside "  undelete ".
TEST(ToolMainUsage, HelpAndVersionAreDone) {
    const ToolRun overview = RunZebtool({"help"});
    EXPECT_EQ(overview.Status, 0);
    for (const char *command : {"info", "fields", "export", "import", "get", "set", "find", "add", "remove", "delete",
                                "undelete", "compact", "check", "diff"})
        EXPECT_TRUE(Contains(overview.Out, std::string("  ") + command + " ")) << command;
    // The third form gives set far too few arguments yet still expects status 0, so --help must be
    // honoured before the argument count is judged.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"help", "import"}, {"import", "--help"}, {"set", "x.db", "--help"}}) {
        const ToolRun run = RunZebtool(args);
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(Contains(run.Out, "usage: zebtool ")) << run.Out;
        EXPECT_TRUE(Contains(run.Out, "Exit status: 0 done")) << run.Out;
    }
    const ToolRun version = RunZebtool({"--version"});
    EXPECT_EQ(version.Status, 0);
    // rfind with a start position of 0 only looks at the very beginning, so this is a starts-with
    // test.
    EXPECT_EQ(version.Out.rfind("zebtool ", 0), 0u) << version.Out;
}

// The bool parameter picks the layout: true builds the CRC layout and false the sum layout. In the
// fixture, UNIT has 4 records in 5 slots with record 2 deleted, and ITEM has 3 full slots with
// none deleted, shown as a dash.
TEST_P(ToolMainRead, InfoTellsLayoutSizeAndEveryTable) {
    const ToolRun run = RunZebtool({"info", db_});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Out, std::string("layout: ") + (GetParam() ? "CRC" : "sum"))) << run.Out;
    // The expected size is taken from the bytes on disk, so the check holds for both layouts
    // without a number written per layout.
    EXPECT_TRUE(Contains(run.Out, "size: " + std::to_string(ReadFile(db_).size()) + " bytes")) << run.Out;
    EXPECT_TRUE(Contains(run.Out,
                         "TABLE  FIELDS  RECORDS  CAPACITY  DELETED  FIRST DELETED\n"
                         "UNIT   5       4        5         1        2\n"
                         "ITEM   3       3        3         0        -\n"))
        << run.Out;

    const ToolRun json = RunZebtool({"info", db_, "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    EXPECT_TRUE(Contains(json.Out, std::string("\"layout\":\"") + (GetParam() ? "CRC" : "sum") + "\"")) << json.Out;
    EXPECT_TRUE(Contains(json.Out,
                         "{\"name\":\"UNIT\",\"fields\":5,\"records\":4,\"capacity\":5,\"deleted\":1,"
                         "\"firstDeleted\":2}"))
        << json.Out;
    // Only ITEM has no deleted record, so this null closing an object is its firstDeleted.
    EXPECT_TRUE(Contains(json.Out, "\"firstDeleted\":null}")) << json.Out;
}

// The whole of info --json, byte for byte: one object, a table a line, the
// file's and tables' names as JSON strings (a quote and a backslash escaped,
// a Latin-1 byte in UTF-8), no first deleted record as null. Not under wine:
// the file's name holds characters that Windows refuses.
TEST_P(ToolInfoJson, IsOneObjectWithATableALine) {
    TableSpec odd = ItemTable();
    odd.Name = "Q\"\\\xE9";
    // The quote becomes \", the backslash becomes \\, and the single byte 0xE9 becomes the two
    // UTF-8 bytes C3 A9.
    const std::string oddJson =
        "{\"name\":\"Q\\\"\\\\\xC3\xA9\",\"fields\":3,\"records\":3,\"capacity\":3,\"deleted\":0,"
        "\"firstDeleted\":null}";
    const std::string unitJson =
        "{\"name\":\"UNIT\",\"fields\":5,\"records\":4,\"capacity\":5,\"deleted\":1,"
        "\"firstDeleted\":2}";
    // Tables are joined by ",\n" inside "[\n" and "\n]", but an empty list is printed as a bare
    // "[]" with no line breaks.
    const struct Case {
        const char *Name;
        std::vector<TableSpec> Tables;
        std::string TablesJson;
    } cases[] = {
        {"two tables", {UnitTable(), odd}, "[\n" + unitJson + ",\n" + oddJson + "\n]"},
        {"one table", {odd}, "[\n" + oddJson + "\n]"},
        {"no table", {}, "[]"},
    };
    // The file name uses the same awkward characters as the table name, so the "file" key's
    // escaping is checked too.
    const std::string file = "a\"b\\c\xE9.db";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        DatabaseSpec spec;
        spec.Crc = GetParam();
        spec.Tables = c.Tables;
        const Bytes image = BuildImage(spec);
        // Each case writes over the same file, so every run sees only that case's tables.
        dir_.Write(file, image);
        // Running inside the temporary folder with a relative name makes the reported file name
        // exactly the text that was passed.
        const ToolRun run = RunZebtool({"info", file, "--json"}, {}, dir_.Path());
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, "{\"file\":\"a\\\"b\\\\c\xC3\xA9.db\",\"layout\":\"" +
                               std::string(GetParam() ? "CRC" : "sum") + "\",\"size\":" + std::to_string(image.size()) +
                               ",\"tables\":" + c.TablesJson + "}\n");
    }
}

// Offsets run on from each field's width: 0+64 gives 64, 64+7 gives 71, 71+12 gives 83 and 83+32
// gives 115.
TEST_P(ToolMainRead, FieldsListsIndexNameTypeOffsetAndWidth) {
    const ToolRun run = RunZebtool({"fields", db_, "UNIT"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "INDEX  NAME  TYPE              BIT OFFSET  BIT COUNT\n"
              "0      NAME  String            0           64\n"
              "1      LVL   Integer           64          7\n"
              "2      ATK   Signed Integer    71          12\n"
              "3      SPD   Float             83          32\n"
              "4      HP    Unsigned Integer  115         8\n");
    // The JSON form adds typeCode next to the type's name; here it is 3 for each Unsigned Integer
    // field.
    const ToolRun json = RunZebtool({"fields", db_, "ITEM", "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    EXPECT_EQ(
        json.Out,
        "[\n"
        "{\"index\":0,\"name\":\"ID\",\"type\":\"Unsigned Integer\",\"typeCode\":3,\"bitOffset\":0,\"bitCount\":16},\n"
        "{\"index\":1,\"name\":\"PRIC\",\"type\":\"Unsigned "
        "Integer\",\"typeCode\":3,\"bitOffset\":16,\"bitCount\":20},\n"
        "{\"index\":2,\"name\":\"CODE\",\"type\":\"Unsigned "
        "Integer\",\"typeCode\":3,\"bitOffset\":36,\"bitCount\":32}\n"
        "]\n");
}

// CSV is the default format; standard error must stay empty on success.
TEST_P(ToolMainRead, ExportWritesTheGridsTextsInEachFormat) {
    const ToolRun csv = RunZebtool({"export", db_, "UNIT"});
    ASSERT_EQ(csv.Status, 0) << csv.Err;
    EXPECT_EQ(csv.Out, UnitCsv);
    EXPECT_EQ(csv.Err, "");

    // TSV rows end in CRLF, the same as CSV's.
    const ToolRun tsv = RunZebtool({"export", db_, "ITEM", "--format", "tsv"});
    ASSERT_EQ(tsv.Status, 0) << tsv.Err;
    EXPECT_EQ(tsv.Out, "REC #\tID\tPRIC\tCODE\r\n0\t10\t500\t70000\r\n1\t11\t750\t80000\r\n2\t12\t500\t90000\r\n");

    // --format=json and "--format json" are both accepted.
    const ToolRun json = RunZebtool({"export", db_, "UNIT", "--format=json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    // The deleted record 2 is still exported, flagged "deleted":true. The float zero is written as
    // 0, not 0.0.
    EXPECT_EQ(
        json.Out,
        "[\n"
        "{\"record\":0,\"deleted\":false,\"NAME\":\"Archer\",\"LVL\":5,\"ATK\":-3,\"SPD\":1.5,\"HP\":100},\n"
        "{\"record\":1,\"deleted\":false,\"NAME\":\"Knight\",\"LVL\":9,\"ATK\":100,\"SPD\":0.25,\"HP\":200},\n"
        "{\"record\":2,\"deleted\":true,\"NAME\":\"Ghost\",\"LVL\":1,\"ATK\":0,\"SPD\":0,\"HP\":7},\n"
        "{\"record\":3,\"deleted\":false,\"NAME\":\"$5461620958\",\"LVL\":5,\"ATK\":2047,\"SPD\":-2.5,\"HP\":255}\n"
        "]\n");

    // To a file: the format told by its extension, nothing on standard output.
    const std::string path = dir_.File("unit.json");
    // No --format is given, so the .json extension alone has to pick JSON; the bytes must equal
    // the JSON printed above.
    const ToolRun file = RunZebtool({"export", db_, "UNIT", "--output", path});
    ASSERT_EQ(file.Status, 0) << file.Err;
    EXPECT_EQ(file.Out, "");
    const Bytes written = ReadFile(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), json.Out);
}

// Each expected text is the cell exactly as the CSV and JSON exports above show it, including the
// $-prefixed text of record 3's name.
TEST_P(ToolMainRead, GetShowsTheCellAsTheGridDoes) {
    EXPECT_EQ(Get("UNIT", "NAME", 0), "Archer\n");
    EXPECT_EQ(Get("UNIT", "NAME", 3), "$5461620958\n");
    EXPECT_EQ(Get("UNIT", "ATK", 0), "-3\n");
    EXPECT_EQ(Get("UNIT", "SPD", 1), "0.25\n");
    EXPECT_EQ(Get("ITEM", "PRIC", 1), "750\n");
}

// The record number 4 lies inside UNIT's capacity of 5 but past its 4 records, so a spare slot is
// not a record. Table names are case-sensitive: "unit" is refused although UNIT exists.
TEST_P(ToolRefusals, NamesThatAreNotThereAreRefusedWithOne) {
    struct Case {
        const char *Name;
        std::vector<std::string> Args;
        std::string Said;
    } cases[] = {
        {"table", {"fields", db_, "NONE"}, "The database has no table NONE."},
        {"field", {"get", db_, "UNIT", "MANA", "0"}, "Table UNIT has no field MANA."},
        {"record", {"get", db_, "UNIT", "NAME", "4"}, "Table UNIT has no record 4."},
        {"record to remove", {"remove", db_, "ITEM", "3"}, "Table ITEM has no record 3."},
        {"table to export", {"export", db_, "unit"}, "The database has no table unit."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = RunZebtool(c.Args);
        EXPECT_EQ(run.Status, 1);
        // Refusals are one line on standard error with the "zebtool: " prefix and nothing on
        // standard output.
        EXPECT_EQ(run.Err, "zebtool: " + c.Said + "\n");
        EXPECT_EQ(run.Out, "");
    }
}

// A file that cannot be opened exits with 2, unlike the names refused with 1 above. diff is
// checked with the missing file in second place.
TEST_P(ToolRefusals, FilesThatCannotBeOpenedOrWrittenExitWithTwo) {
    const std::string missing = dir_.File("missing.db");
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"info", missing}, {"check", missing}, {"export", missing, "UNIT"}, {"diff", db_, missing}}) {
        SCOPED_TRACE(args.front());
        const ToolRun run = RunZebtool(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "zebtool: The database file " + missing + " cannot be opened: No such file or directory.\n");
    }
    // The output's folder does not exist, so writing fails after the database was read.
    const ToolRun output = RunZebtool({"export", db_, "UNIT", "--output", dir_.File("no/such/folder/unit.csv")});
    EXPECT_EQ(output.Status, 2);
    EXPECT_TRUE(Contains(output.Err, "cannot be written")) << output.Err;
    // Exporting over the database itself is refused. ExpectSound afterwards confirms the file
    // survived both attempts.
    const ToolRun itself = RunZebtool({"export", db_, "UNIT", "--output", db_});
    EXPECT_EQ(itself.Status, 2);
    EXPECT_TRUE(Contains(itself.Err, "the database file itself")) << itself.Err;
    ExpectSound(db_);
}

TEST_P(ToolMainEdit, SetWritesACheckedValueOrLeavesTheFileAlone) {
    // ATK is a 12-bit signed field; $800 is 2048, which in 12-bit two's complement is the lowest
    // value, -2048.
    const ToolRun set = RunZebtool({"set", db_, "UNIT", "ATK", "1", "$800"});
    ASSERT_EQ(set.Status, 0) << set.Err;
    EXPECT_EQ(set.Out, "record 1, field ATK of table UNIT: 100 -> -2048\n");
    EXPECT_EQ(Get("UNIT", "ATK", 1), "-2048\n");
    EXPECT_EQ(Get("UNIT", "LVL", 1), "9\n");  // its neighbours' bits are untouched
    EXPECT_EQ(Get("UNIT", "SPD", 1), "0.25\n");
    ExpectSound(db_);

    // The bytes and the aged time are kept so that the end of the test can show that no refused or
    // no-op set below wrote the file at all.
    const Bytes before = ReadFile(db_);
    const auto aged = AgeFile(db_);
    struct Case {
        const char *Name;
        std::vector<std::string> Args;
        int Status;
        std::string Said;
    } cases[] = {
        {"beyond the range", {"set", db_, "UNIT", "LVL", "0", "128"}, 1, "out of range: the field holds 0 to 127"},
        {"too long a string",
         {"set", db_, "UNIT", "NAME", "0", "Archmagus"},
         1,
         "too long: the field holds up to 8 characters"},
        {"not a number", {"set", db_, "ITEM", "PRIC", "0", "cheap"}, 1, "not a number"},
        {"a sign alone", {"set", db_, "UNIT", "ATK", "0", "-"}, 1, "not a whole value"},
        {"a dollar alone", {"set", db_, "UNIT", "NAME", "0", "$"}, 1, "not a whole value"},
        {"nothing", {"set", db_, "UNIT", "HP", "0", ""}, 1, "empty"},
        {"the value it holds", {"set", db_, "UNIT", "HP", "0", "$64"}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = RunZebtool(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_TRUE(Contains(run.Err, c.Said)) << run.Err;
        // Every refusal must say the file was left alone, not only fail.
        if (c.Status != 0) {
            EXPECT_TRUE(Contains(run.Err, "the file was not touched")) << run.Err;
        }
    }
    // The decimal 100 equals the held value too, so the program reports it as unchanged.
    EXPECT_EQ(RunZebtool({"set", db_, "UNIT", "HP", "0", "100"}).Out,
              "record 0, field HP of table UNIT: 100 (unchanged)\n");
    EXPECT_EQ(ReadFile(db_), before);
    EXPECT_TRUE(Untouched(db_, aged));
}

// ITEM's PRIC holds 500 in records 0 and 2. $2EE is 750, record 1's price. LVL 5 is in records 0
// and 3.
TEST_P(ToolMainEdit, FindListsTheLiveRecordsHoldingAValue) {
    EXPECT_EQ(RunZebtool({"find", db_, "ITEM", "PRIC", "500"}).Out, "0\n2\n");
    EXPECT_EQ(RunZebtool({"find", db_, "ITEM", "PRIC", "$2EE"}).Out, "1\n");  // typed as a cell takes it
    EXPECT_EQ(RunZebtool({"find", db_, "UNIT", "LVL", "5"}).Out, "0\n3\n");
    EXPECT_EQ(RunZebtool({"find", db_, "UNIT", "HP", "7"}).Out, "");  // record 2 is deleted
    // No match is not an error: status 0 and empty output.
    const ToolRun none = RunZebtool({"find", db_, "ITEM", "ID", "99"});
    EXPECT_EQ(none.Status, 0);
    EXPECT_EQ(none.Out, "");

    // What the library's lookup cannot do is refused with the reason, not
    // answered with nothing.
    struct Case {
        const char *Name;
        std::vector<std::string> Args;
        std::string Said;
    } cases[] = {
        {"a string field", {"find", db_, "UNIT", "NAME", "Archer"}, "integer fields only"},
        {"a field too wide",
         {"find", db_, "ITEM", "CODE", "70000"},
         "fields of up to 26 bits; field CODE of table ITEM has 32"},
        {"a negative value", {"find", db_, "UNIT", "ATK", "-3"}, "values of 0 or more, not -3"},
        {"a field holding one", {"find", db_, "UNIT", "ATK", "100"}, "record 0 holds a negative value"},
        {"a value the field cannot hold", {"find", db_, "UNIT", "LVL", "200"}, "out of range"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = RunZebtool(c.Args);
        // Every lookup refusal ends with 1, never with an empty answer and status 0.
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(Contains(run.Err, c.Said)) << run.Err;
    }
}

TEST_P(ToolRecords, AddRemoveDeleteUndeleteAndCompactSayWhatTheyDid) {
    // The deleted record's slot first, then the spare slot, then a new one.
    const ToolRun add = RunZebtool({"add", db_, "UNIT", "--count", "3"});
    // UNIT starts with 4 records in 5 slots, and record 2 is deleted, so that slot is reused
    // first.
    ASSERT_EQ(add.Status, 0) << add.Err;
    EXPECT_EQ(add.Out, "added record 2 to table UNIT\nadded record 4 to table UNIT\nadded record 5 to table UNIT\n");
    // The reused slot comes back with an empty name, not Ghost's.
    EXPECT_EQ(Get("UNIT", "NAME", 2), "\n");
    ExpectSound(db_);

    // Removing record 0 shifts the later records down: Knight becomes 0, the reused slot 1 and the
    // $-named record 2.
    const ToolRun remove = RunZebtool({"remove", db_, "UNIT", "0"});
    ASSERT_EQ(remove.Status, 0) << remove.Err;
    EXPECT_EQ(Get("UNIT", "NAME", 0), "Knight\n");

    EXPECT_EQ(RunZebtool({"delete", db_, "UNIT", "0"}).Out, "record 0 of table UNIT marked deleted\n");
    EXPECT_EQ(RunZebtool({"delete", db_, "UNIT", "0"}).Out,
              "record 0 of table UNIT is deleted already: nothing changed\n");
    // Deleting and then undeleting record 1 leaves Knight, now record 0, as the only deleted
    // record for compact.
    EXPECT_EQ(RunZebtool({"delete", db_, "UNIT", "1"}).Status, 0);
    EXPECT_EQ(RunZebtool({"undelete", db_, "UNIT", "1"}).Out, "record 1 of table UNIT marked live\n");
    EXPECT_EQ(RunZebtool({"find", db_, "UNIT", "LVL", "9"}).Out, "");  // Knight, deleted

    // Of the 5 records only Knight is deleted, so 5 become 4, and the $-named record moves from 2
    // to 1.
    const ToolRun compact = RunZebtool({"compact", db_});
    ASSERT_EQ(compact.Status, 0) << compact.Err;
    EXPECT_EQ(compact.Out, "table UNIT: 1 deleted records removed (5 -> 4 records)\n");
    EXPECT_EQ(Get("UNIT", "NAME", 1), "$5461620958\n");
    // A second compact finds nothing to remove and says so.
    EXPECT_EQ(RunZebtool({"compact", db_}).Out, "no deleted records: nothing removed\n");
    EXPECT_EQ(RunZebtool({"check", db_}).Out, "ok\n");
    ExpectSound(db_);
}

TEST_P(ToolRecords, ATableThatCannotGrowRefusesAndNothingIsSaved) {
    // FULL is filled with 0xFFFF one-byte records, a table the expected message shows cannot take
    // another record.
    TableSpec full;
    full.Name = "FULL";
    full.RecordSize = 1;
    full.Fields = {{3, "B", 0, 7}};
    full.Records.assign(0xFFFF, Record(1));
    // spec_ is the fixture's own spec, so FULL lands after UNIT and ITEM.
    spec_.Tables.push_back(full);
    const std::string path = dir_.Write("full.db", BuildImage(spec_));
    const Bytes before = ReadFile(path);
    const ToolRun add = RunZebtool({"add", path, "FULL"});
    EXPECT_EQ(add.Status, 1);
    EXPECT_EQ(add.Err,
              "zebtool: No record could be added to table FULL: every slot is in use and the table cannot grow.\n");
    // Two fit (the deleted slot and the spare one), the third does not.
    const ToolRun three = RunZebtool({"add", path, "UNIT", "--count", "3"});
    EXPECT_EQ(three.Status, 0) << three.Err;
    // Snapshot after UNIT grew, to compare with after the refused add to FULL.
    const Bytes grown = ReadFile(path);
    // Asking for two records where none fits adds neither, and nothing at all is saved.
    const ToolRun none = RunZebtool({"add", path, "FULL", "--count", "2"});
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(ReadFile(path), grown);
    // A count of 0 is refused as wrong usage, with 2, not as a refused edit.
    EXPECT_EQ(RunZebtool({"add", path, "UNIT", "--count", "0"}).Status, 2);
}

TEST_P(ToolMainRead, CheckSaysOkOrNamesEveryProblem) {
    const ToolRun sound = RunZebtool({"check", db_});
    EXPECT_EQ(sound.Status, 0);
    EXPECT_EQ(sound.Out, "ok\n");

    // Three faults are planted, and each layout can only show two of them.
    spec_.Tables[1].WrongDataCrc = true;  // only the CRC layout has it
    spec_.Tables[0].DeletedCount = 3;     // the records say 1
    spec_.WrongFileSum = true;            // only the sum layout has it
    const std::string damaged = dir_.Write("damaged.db", BuildImage(spec_));
    const ToolRun run = RunZebtool({"check", damaged});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Contains(run.Out, "table UNIT (directory entry 0): DeletedCount 3")) << run.Out;
    // The layout decides the second problem named: the CRC layout reports the ITEM table and the
    // sum layout the file's sum.
    EXPECT_TRUE(Contains(run.Out, GetParam() ? "table ITEM" : "sum")) << run.Out;
    // With problems found, "ok" must not appear anywhere in the output.
    EXPECT_EQ(run.Out.find("ok"), std::string::npos);
}

// Every suite runs once per layout, false then true, with LayoutName naming each instance.
INSTANTIATE_TEST_SUITE_P(Layouts, ToolMainRead, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolMainEdit, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolRecords, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolRefusals, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolInfoJson, ::testing::Bool(), LayoutName);
