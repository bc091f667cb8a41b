// The import through the real program: the round trip from every export
// format, changes by record number and by key, added records, and refusals
// that leave the file byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>

#include "ToolFixture.h"
#include "file_age.h"

using namespace zebtest;

namespace {

// An empty Part is found in any text.
bool Contains(const std::string &Text, const std::string &Part) { return Text.find(Part) != std::string::npos; }

using ToolMainImport = ToolTest;
using ToolImport = ToolTest;

// A table of many records, for imports of thousands of cells.
TableSpec LogTable(int Records) {
    TableSpec t;
    t.Name = "LOG";
    t.RecordSize = 8;
    t.Fields = {{3, "TIME", 0, 32}, {2, "WHO", 32, 16}, {0, "NOTE", 48, 8}};
    for (int r = 0; r < Records; ++r) {
        Bytes record = Record(8);
        SetBits(record, 0, 32, static_cast<uint64_t>(r) * 3);
        SetBits(record, 32, 16, static_cast<uint64_t>(r % 100));
        // Byte 6 is bit offset 48, where NOTE lies.
        record[6] = static_cast<uint8_t>('a' + r % 26);
        t.Records.push_back(record);
    }
    return t;
}

}  // namespace

// Any export read back unchanged must leave the file alone: 4 rows of 5 fields give 20 unchanged
// cells, and neither the bytes nor the write time may change.
TEST_P(ToolMainImport, EveryExportFormatImportedBackChangesNothing) {
    std::vector<std::pair<std::string, std::string>> formats = {{"csv", "unit.csv"}, {"tsv", "unit.tsv"}};
#if !defined(_WIN32)
    formats.push_back({"xls", "unit.xls"});
#endif
    const Bytes before = ReadFile(db_);
    const auto aged = AgeFile(db_);
    for (const auto &[format, name] : formats) {
        SCOPED_TRACE(format);
        const std::string data = dir_.File(name);
        ASSERT_EQ(RunZebtool({"export", db_, "UNIT", "--format", format, "--output", data}).Status, 0);
        const ToolRun run = RunZebtool({"import", db_, "UNIT", data});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out,
                  "table UNIT: 4 rows of data\nrecords matched: 4\ncells changed: 0\ncells unchanged: 20\n"
                  "records added: 0\nnothing to change: the file was not touched\n");
    }
    EXPECT_EQ(ReadFile(db_), before);
    EXPECT_EQ(std::filesystem::last_write_time(db_), aged);
}

TEST_P(ToolMainImport, ChangedValuesAreWrittenAndSavedOnce) {
    // Any subset of columns in any order; values as cells take them.
    const std::string data = Write("change.csv",
                                   "HP,REC #,NAME,SPD\n"
                                   "$FF,0,Archer,1.5\n"
                                   "150,3,Mage,2e1\n"
                                   "7,2,,0\n");
    // Row 2 changes only HP ($FF is 255). Row 3 changes HP, NAME and SPD (2e1 is 20). Row 4
    // changes only NAME to empty. That gives 5 changed and 4 unchanged.
    const ToolRun dry = RunZebtool({"import", db_, "UNIT", data, "--dry-run", "--list"});
    EXPECT_EQ(dry.Status, 0) << dry.Err;
    EXPECT_EQ(dry.Out,
              "table UNIT: 3 rows of data\nrecords matched: 3\ncells changed: 5\ncells unchanged: 4\nrecords added: 0\n"
              "line 2, record 0, HP: 100 -> 255\n"
              "line 3, record 3, HP: 255 -> 150\n"
              "line 3, record 3, NAME: $5461620958 -> Mage\n"
              "line 3, record 3, SPD: -2.5 -> 20\n"
              "line 4, record 2, NAME: Ghost -> \n"
              "dry run: nothing was written\n");
    // The dry run left HP at its old 100.
    EXPECT_EQ(Get("UNIT", "HP", 0), "100\n");

    const ToolRun run = RunZebtool({"import", db_, "UNIT", data});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Out, "cells changed: 5\n")) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "saved " + db_)) << run.Out;
    EXPECT_EQ(Get("UNIT", "HP", 0), "255\n");
    EXPECT_EQ(Get("UNIT", "NAME", 3), "Mage\n");
    EXPECT_EQ(Get("UNIT", "SPD", 3), "20\n");
    EXPECT_EQ(Get("UNIT", "NAME", 2), "\n");  // an empty string cell is the empty string
    // ATK has no column in the data, so record 3 keeps its 2047.
    EXPECT_EQ(Get("UNIT", "ATK", 3), "2047\n");
    ExpectSound(db_);
    // Importing the same data again finds every cell already in place.
    EXPECT_TRUE(Contains(RunZebtool({"import", db_, "UNIT", data}).Out, "cells changed: 0\n"));
}

TEST_P(ToolMainImport, OneBadCellAmongThousandsLeavesTheFileAsItWas) {
    spec_.Tables.push_back(LogTable(3000));
    db_ = dir_.Write("log.db", BuildImage(spec_));
    // Every value changed, and one of the nine thousand beyond its field.
    std::string text = "REC #,TIME,WHO,NOTE\n";
    // Each row changes TIME by one and NOTE to uppercase. WHO becomes minus r mod 100, which only
    // matches the stored value when r is a multiple of 100.
    for (int r = 0; r < 3000; ++r)
        text += std::to_string(r) + "," + std::to_string(r * 3 + 1) + "," +
                (r == 1234 ? "40000" : std::to_string(-r % 100)) + "," +
                std::string(1, static_cast<char>('A' + r % 26)) + "\n";
    const std::string data = Write("log.csv", text);
    const Bytes before = ReadFile(db_);
    const auto aged = AgeFile(db_);
    const ToolRun run = RunZebtool({"import", db_, "LOG", data});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "zebtool: line 1236, column \"WHO\", value \"40000\": out of range: the field holds -32768 to 32767\n"
              "zebtool: Nothing was written: 1 refusal.\n");
    EXPECT_EQ(ReadFile(db_), before);
    EXPECT_EQ(std::filesystem::last_write_time(db_), aged);

    // Put right, the same data lands whole.
    text.replace(text.find(",40000,"), 7, ",-34,");
    Write("log.csv", text);
    const ToolRun fixed = RunZebtool({"import", db_, "LOG", data});
    EXPECT_EQ(fixed.Status, 0) << fixed.Err;
    // Of 9000 cells only WHO in the 30 rows where r is a multiple of 100 (0, 100, up to 2900)
    // stays equal, leaving 8970 changed.
    EXPECT_TRUE(Contains(fixed.Out, "cells changed: 8970\ncells unchanged: 30\n")) << fixed.Out;
    EXPECT_EQ(Get("LOG", "WHO", 1234), "-34\n");
    // 2999 mod 26 is 9, so the letter is 'A' plus 9, J.
    EXPECT_EQ(Get("LOG", "NOTE", 2999), "J\n");
    ExpectSound(db_);
}

TEST_P(ToolImport, RowsAreMatchedByKeyAndUnmatchedOnesAddedWhenAsked) {
    // $0C is 12, record 2's ID, whose price of 500 is already right. 99 matches no record.
    const std::string data = Write("items.csv", "ID,PRIC\n11,800\n$0C,500\n99,1\n");
    const ToolRun refused = RunZebtool({"import", db_, "ITEM", data, "--key", "ID"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err,
              "zebtool: line 4, column \"ID\", value \"99\": no record of table ITEM holds this key\n"
              "zebtool: Nothing was written: 1 refusal.\n");

    const ToolRun added = RunZebtool({"import", db_, "ITEM", data, "--key", "ID", "--add", "--list"});
    EXPECT_EQ(added.Status, 0) << added.Err;
    // The key cells of the matched rows count as unchanged. The new record 3 starts at zero, so
    // its ID and PRIC both count as changed: 3 changed, 3 unchanged.
    EXPECT_EQ(added.Out,
              "table ITEM: 3 rows of data\nrecords matched: 2\ncells changed: 3\ncells unchanged: 3\n"
              "records added: 1 (3)\n"
              "line 2, record 1, PRIC: 750 -> 800\n"
              "line 4, record 3, ID: 0 -> 99\n"
              "line 4, record 3, PRIC: 0 -> 1\n"
              "saved " +
                  db_ + "\n");
    EXPECT_EQ(RunZebtool({"export", db_, "ITEM"}).Out,
              "REC #,ID,PRIC,CODE\r\n0,10,500,70000\r\n1,11,800,80000\r\n2,12,500,90000\r\n3,99,1,0\r\n");
    ExpectSound(db_);
}

TEST_P(ToolImport, UnsignedValuesBeyondTheSignedRangeLandAsTyped) {
    // The 32-bit value call takes them as negative numbers and does not
    // confirm them; the text the field then shows does.
    const ToolRun run =
        RunZebtool({"import", db_, "ITEM", Write("codes.csv", "REC #,CODE\n0,4294967295\n1,$80000000\n")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // CODE is a 32-bit unsigned field; both values come back as typed, and PRIC of the other
    // column stays as it was.
    EXPECT_EQ(Get("ITEM", "CODE", 0), "4294967295\n");
    EXPECT_EQ(Get("ITEM", "CODE", 1), "2147483648\n");
    EXPECT_EQ(Get("ITEM", "PRIC", 1), "750\n");
}

TEST_P(ToolImport, EveryRefusalIsListedAndNothingWritten) {
    const std::string data = Write("bad.csv",
                                   "REC #,NAME,LVL,ATK\n"
                                   "0,Archer,128,-3\n"  // beyond 7 bits
                                   "1,Knight,9,100\n"
                                   "1,Knight,9,101\n"        // record 1 again
                                   "7,Nobody,1,1\n"          // no record 7
                                   "x,Archer,5,-3\n"         // no record number
                                   "3,TooLongName,5,$FFF\n"  // too long; $FFF is -1
                                   "2,Ghost,1\n");           // a field short
    const Bytes before = ReadFile(db_);
    const ToolRun run = RunZebtool({"import", db_, "UNIT", data, "--dry-run"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "zebtool: line 2, column \"LVL\", value \"128\": out of range: the field holds 0 to 127\n"
              "zebtool: line 4, column \"REC #\", value \"1\": record 1 is matched by line 3 too\n"
              "zebtool: line 5, column \"REC #\", value \"7\": table UNIT has no record 7\n"
              "zebtool: line 6, column \"REC #\", value \"x\": not a record number\n"
              "zebtool: line 7, column \"NAME\", value \"TooLongName\": too long: the field holds up to 8 characters\n"
              "zebtool: line 8: the row has 3 fields; the header has 4\n"
              "zebtool: Nothing was written: 6 refusals.\n");
    EXPECT_EQ(ReadFile(db_), before);
}

TEST_P(ToolImport, AZeroByteInATextCellIsRefusedWhenPlanned) {
    const Bytes before = ReadFile(db_);
    const std::string text = std::string("REC #,NAME\n0,Arch") + '\0' + "er\n";
    for (const std::string &format : {std::string("csv"), std::string("tsv")}) {
        SCOPED_TRACE(format);
        std::string data = text;
        // The text holds no other commas, so turning each into a tab gives the same table as TSV.
        if (format == "tsv") std::replace(data.begin(), data.end(), ',', '\t');
        // The refusal must come both with and without --dry-run, so it is found while planning,
        // before any write.
        for (const std::vector<std::string> &options :
             {std::vector<std::string>{"--dry-run"}, std::vector<std::string>{}}) {
            std::vector<std::string> args{"import", db_, "UNIT", Write("zero." + format, data)};
            args.insert(args.end(), options.begin(), options.end());
            const ToolRun run = RunZebtool(args);
            EXPECT_EQ(run.Status, 1);
            EXPECT_TRUE(Contains(run.Err, "line 2, column \"NAME\"")) << run.Err;
            EXPECT_TRUE(Contains(run.Err, "a zero byte cannot be stored inside a text")) << run.Err;
        }
    }
    EXPECT_EQ(ReadFile(db_), before);
}

TEST_P(ToolImport, AHeaderOrFileThatCannotBeImportedSaysWhy) {
    struct Case {
        const char *Name;
        std::string Text;
        std::vector<std::string> Options;
        int Status;
        std::string Said;
    } cases[] = {
        {"a column that is no field",
         "REC #,NAME,MANA\n0,A,1\n",
         {},
         1,
         "has a column that is no field of table UNIT: \"MANA\""},
        {"nothing to match by", "NAME,HP\nA,1\n", {}, 1, "has no column \"REC #\""},
        {"a key the data lacks", "REC #,NAME\n0,A\n", {"--key", "HP"}, 1, "has no column \"HP\", the key field"},
        {"a key the table lacks", "REC #,NAME\n0,A\n", {"--key", "MANA"}, 1, "Table UNIT has no field MANA."},
        {"malformed text", "REC #,NAME\n0,\"Arch\"er\n", {}, 1, "is not valid CSV: line 2, column 9"},
        {"no header", "", {}, 1, "has no header row"},
        {"a format that is none", "REC #\n", {"--format", "ods"}, 2, "--format takes csv, tsv or xls"},
    };
    const Bytes before = ReadFile(db_);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"import", db_, "UNIT", Write("data.csv", c.Text)};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const ToolRun run = RunZebtool(args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_TRUE(Contains(run.Err, c.Said)) << run.Err;
    }
    // A data file that cannot be opened exits with 2, like a missing database.
    const ToolRun missing = RunZebtool({"import", db_, "UNIT", dir_.File("none.csv")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(Contains(missing.Err, "cannot be opened: No such file or directory")) << missing.Err;
    // A folder whose name ends in .csv must still fail to open as data, whether or not --dry-run
    // or --list is given.
    std::filesystem::create_directory(dir_.File("folder.csv"));
    for (const char *option : {"--dry-run", "--list"}) {
        const ToolRun folder = RunZebtool({"import", db_, "UNIT", dir_.File("folder.csv"), option});
        EXPECT_EQ(folder.Status, 2);
        EXPECT_TRUE(
            Contains(folder.Err, "The data file " + dir_.File("folder.csv") + " cannot be opened: Is a directory"))
            << folder.Err;
    }
    // No --format and an unknown extension leave the format undecided, exit 2.
    const ToolRun unknown = RunZebtool({"import", db_, "UNIT", Write("data.ods", "REC #\n")});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_TRUE(Contains(unknown.Err, "Cannot tell the format")) << unknown.Err;
    EXPECT_EQ(ReadFile(db_), before);
}

#if !defined(_WIN32)
TEST_P(ToolImport, AFileThatCannotBeSavedIsLeftAsItWas) {
    // The permissions are replaced by read-only ones, so the database can be read and planned
    // against but not saved over.
    std::filesystem::permissions(db_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const Bytes before = ReadFile(db_);
    const ToolRun run = RunZebtool({"import", db_, "UNIT", Write("hp.csv", "REC #,HP\n0,1\n")});
    // A failed save exits with 2 and leaves the earlier bytes in place.
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(Contains(run.Err, "The database could not be saved to " + db_)) << run.Err;
    EXPECT_EQ(ReadFile(db_), before);
}
#endif

// Every build writes and reads workbooks, Windows included.
TEST_P(ToolMainImport, AWorkbookExportImportsBackWithNothingChanged) {
    const std::string workbook = dir_.File("unit.xls");
    // The format comes from the .xls extension alone.
    const ToolRun exported = RunZebtool({"export", db_, "UNIT", "--output", workbook});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const Bytes before = ReadFile(db_);
    const ToolRun imported = RunZebtool({"import", db_, "UNIT", workbook});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_TRUE(Contains(imported.Out, "nothing to change: the file was not touched")) << imported.Out;
    EXPECT_EQ(ReadFile(db_), before);
}

// Both import suites run once per layout.
INSTANTIATE_TEST_SUITE_P(Layouts, ToolMainImport, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolImport, ::testing::Bool(), LayoutName);
