// The commands that use a schema file: check against it, export with labels
// and import them back.
#include <gtest/gtest.h>

#include <string>

#include "ToolRunner.h"
#include "fixture_builder.h"

namespace zebtest {
namespace {

// UNIT: a class (enum), a weapon (an ITEM by record number) and a gift (an
// ITEM by ID). Cid's class and weapon reach nothing, Dora is deleted and
// not checked, Eve's weapon is a deleted item and her gift no ID at all.
Bytes Army() {
    // UNIT records are 12 bytes. NAME takes bits 0 to 63, CLS 64 to 67, WPN 68 to 75 and GIFT 76
    // to 83, so 84 of the 96 bits are used.
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 12;
    unit.Fields = {{0, "NAME", 0, 64}, {3, "CLS", 64, 4}, {3, "WPN", 68, 8}, {3, "GIFT", 76, 8}};
    struct Row {
        const char *Name;
        uint64_t Class, Weapon, Gift;
        bool Deleted;
    } rows[] = {{"Anna", 0, 1, 100, false},
                {"Bert", 1, 0, 101, false},
                {"Cid", 7, 9, 100, false},
                {"Dora", 9, 9, 0, true},
                {"Eve", 1, 2, 55, false}};
    for (const Row &row : rows) {
        Bytes record = Record(12);
        // Each name is copied from byte 0 and is at most 8 bytes, so it fits the 64-bit NAME
        // field.
        for (size_t i = 0; row.Name[i] != '\0'; ++i) record[i] = static_cast<uint8_t>(row.Name[i]);
        SetBits(record, 64, 4, row.Class);
        SetBits(record, 68, 8, row.Weapon);
        SetBits(record, 76, 8, row.Gift);
        MarkDeleted(record, row.Deleted);
        unit.Records.push_back(record);
    }
    TableSpec item;
    item.Name = "ITEM";
    // ITEM records are 11 bytes: a 16-bit ID, then NAME from byte 2. The records get IDs 100, 101
    // and 102, and record 2 (Axe) is deleted. A WPN of 0 reaches Sword, 1 reaches Bow and 2
    // reaches the deleted Axe. GIFT matches by ID, so 100 is Sword and 101 is Bow.
    item.RecordSize = 11;
    item.Fields = {{3, "ID", 0, 16}, {0, "NAME", 16, 64}};
    const char *names[] = {"Sword", "Bow", "Axe"};
    for (uint64_t r = 0; r < 3; ++r) {
        Bytes record = Record(11);
        SetBits(record, 0, 16, 100 + r);
        for (size_t i = 0; names[r][i] != '\0'; ++i) record[2 + i] = static_cast<uint8_t>(names[r][i]);
        MarkDeleted(record, r == 2);
        item.Records.push_back(record);
    }
    DatabaseSpec spec;
    spec.Tables = {unit, item};
    return BuildImage(spec);
}

// WPN has no "field", so it reaches ITEM by record number, while GIFT matches ITEM's ID field.
// Both show the item's NAME in labelled output. GONE and MISS name a field and a table the file
// lacks.
const std::string ArmySchema = R"({"format": "zeb-schema", "version": 1, "tables": {
  "UNIT": {"fields": {"CLS": {"label": "Class", "enum": {"0": "Archer", "1": "Knight"}},
                      "WPN": {"reference": {"table": "ITEM", "show": "NAME"}},
                      "GIFT": {"reference": {"table": "ITEM", "field": "ID", "show": "NAME"}},
                      "GONE": {}}},
  "MISS": {}}})";

class SchemaCommands : public ::testing::Test {
  protected:
    // dir_ must stay declared before db_: members are built in declaration order, and db_'s
    // initializer writes army.db into dir_.
    SchemaCommands() : db_(dir_.Write("army.db", Army())) {}
    // Stores the text as a file in the temporary folder and returns its path.
    std::string Write(const std::string &Name, const std::string &Text) const {
        return dir_.Write(Name, Bytes(Text.begin(), Text.end()));
    }

    TempDir dir_;
    std::string db_;
};

TEST_F(SchemaCommands, CheckListsValuesOutsideTheirEnumAndReferencesToNothing) {
    const std::string schema = Write("army.json", ArmySchema);
    // Problems come out in record order, then field order. Dora, the deleted record 3, is skipped.
    // The schema entries the file lacks are reported on standard error, not in the problem list.
    const ToolRun run = RunZebtool({"check", db_, "--schema", schema});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
              "table UNIT, record 2, field CLS: 7 is none of the enum's values\n"
              "table UNIT, record 2, field WPN: 9 refers to no live record of ITEM\n"
              "table UNIT, record 4, field WPN: 2 refers to no live record of ITEM\n"
              "table UNIT, record 4, field GIFT: 55 refers to no live record of ITEM by ID\n");
    EXPECT_EQ(run.Err,
              "zebtool: The schema names field GONE of table UNIT, which the file lacks.\n"
              "zebtool: The schema names table MISS, which the file lacks.\n");

    // Found beside the database without --schema; a file without one is checked alone.
    Write("army.db.schema.json", ArmySchema);
    EXPECT_EQ(RunZebtool({"check", db_}).Out, run.Out);
    const std::string plain = dir_.Write("plain.db", Army());
    // plain.db holds the same values but has no schema beside it. It is reported ok, so those
    // values count as problems only against a schema.
    EXPECT_EQ(RunZebtool({"check", plain}).Out, "ok\n");
}

TEST_F(SchemaCommands, CheckRefusesAMalformedSchemaWithItsPlace) {
    const std::string schema =
        Write("bad.json", "{\"format\": \"zeb-schema\",\n \"version\": 1,\n \"tables\": {\"UNIT\": 3}}");
    const ToolRun run = RunZebtool({"check", db_, "--schema", schema});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "zebtool: " + schema + ":3:21: table UNIT must be an object\n");
}

TEST_F(SchemaCommands, ExportWritesLabelsAndImportTakesThemBack) {
    const std::string schema = Write("army.json", ArmySchema);
    // Enum values become their labels, and references become the NAME of the record they reach.
    // Values that reach nothing stay numbers: Cid's 7 and 9, Eve's WPN 2 and GIFT 55, and all of
    // Dora's values. Rows end in CRLF.
    const ToolRun csv = RunZebtool({"export", db_, "UNIT", "--labels", "--schema", schema});
    ASSERT_EQ(csv.Status, 0) << csv.Err;
    EXPECT_EQ(csv.Out,
              "REC #,NAME,CLS,WPN,GIFT\r\n"
              "0,Anna,Archer,Bow,Sword\r\n"
              "1,Bert,Knight,Sword,Bow\r\n"
              "2,Cid,7,9,Sword\r\n"
              "3,Dora,9,9,0\r\n"
              "4,Eve,Knight,2,55\r\n");
    const ToolRun json = RunZebtool({"export", db_, "UNIT", "--labels", "--schema", schema, "--format", "json"});
    EXPECT_NE(json.Out.find(R"({"record":0,"deleted":false,"NAME":"Anna","CLS":"Archer","WPN":"Bow","GIFT":"Sword"})"),
              std::string::npos)
        << json.Out;
    // In JSON, values without a label stay JSON numbers, while labels become strings.
    EXPECT_NE(json.Out.find(R"("CLS":7,"WPN":9,)"), std::string::npos) << json.Out;

    // The labelled export imports back unchanged.
    const std::string same = Write("same.csv", csv.Out);
    // With --labels each label maps back to the number it came from, so importing the export finds
    // no cell to change.
    const ToolRun back = RunZebtool({"import", db_, "UNIT", same, "--labels", "--schema", schema});
    EXPECT_EQ(back.Status, 0) << back.Err;
    EXPECT_NE(back.Out.find("nothing to change"), std::string::npos) << back.Out;

    // Row 0 uses labels: Knight gives 1, Sword is ITEM record 0 for WPN, and Bow has ID 101 for
    // GIFT, so it becomes 1,0,101. Row 1 uses plain numbers, which are stored as given. Rows 2 to
    // 4 are not in the file and stay as they were.
    const std::string edits = Write("edits.csv", "REC #,CLS,WPN,GIFT\n0,Knight,Sword,Bow\n1,0,1,100\n");
    ASSERT_EQ(RunZebtool({"import", db_, "UNIT", edits, "--labels", "--schema", schema}).Status, 0);
    EXPECT_EQ(RunZebtool({"export", db_, "UNIT"}).Out,
              "REC #,NAME,CLS,WPN,GIFT\r\n"
              "0,Anna,1,0,101\r\n"
              "1,Bert,0,1,100\r\n"
              "2,Cid,7,9,100\r\n"
              "3,Dora,9,9,0\r\n"
              "4,Eve,1,2,55\r\n");
}

TEST_F(SchemaCommands, ImportRefusesALabelThatNamesNoValueOrMoreThanOne) {
    // "Guard" labels both 1 and 2, and "Wizard" labels nothing. Each must be refused with status
    // 1, and the error must name the label.
    const std::string schema = Write("twice.json", R"({"format": "zeb-schema", "version": 1, "tables": {
      "UNIT": {"fields": {"CLS": {"enum": {"0": "Archer", "1": "Guard", "2": "Guard"}}}}}})");
    for (const std::string label : {"Guard", "Wizard"}) {
        const std::string data = Write("cls.csv", "REC #,CLS\n0," + label + "\n");
        const ToolRun run = RunZebtool({"import", db_, "UNIT", data, "--labels", "--schema", schema});
        EXPECT_EQ(run.Status, 1) << label;
        EXPECT_NE(run.Err.find(label), std::string::npos) << run.Err;
    }
    // This fresh folder has no schema beside the database, so --labels finds no schema and stops
    // as wrong usage, status 2.
    const ToolRun without = RunZebtool({"export", db_, "UNIT", "--labels"});
    EXPECT_EQ(without.Status, 2);
    EXPECT_NE(without.Err.find("--labels needs a schema"), std::string::npos) << without.Err;
}

// Labels that read as numbers of the field would swap values through an
// export and an import: they are never used, and the check names them.
TEST_F(SchemaCommands, LabelsThatReadAsNumbersNeverTakeAnotherValue) {
    const std::string schema = Write("swap.json", R"({"format": "zeb-schema", "version": 1, "tables": {
      "UNIT": {"fields": {"CLS": {"enum": {"0": "Archer", "1": "7", "7": "1"}}}}}})");
    const Bytes before = ReadFile(db_);
    const ToolRun csv = RunZebtool({"export", db_, "UNIT", "--labels", "--schema", schema});
    ASSERT_EQ(csv.Status, 0) << csv.Err;
    // Bert's CLS 1 prints as 1, not as its label "7", and Cid's 7 prints as 7. This schema has no
    // references, so WPN and GIFT print raw.
    EXPECT_NE(csv.Out.find("0,Anna,Archer,1,100\r\n1,Bert,1,0,101\r\n2,Cid,7,9,100\r\n"), std::string::npos) << csv.Out;
    const ToolRun back =
        RunZebtool({"import", db_, "UNIT", Write("back.csv", csv.Out), "--labels", "--schema", schema});
    EXPECT_EQ(back.Status, 0) << back.Err;
    // Importing the export back leaves the file byte for byte the same, so no value was swapped.
    EXPECT_EQ(ReadFile(db_), before);
    const ToolRun check = RunZebtool({"check", db_, "--schema", schema});
    EXPECT_EQ(check.Status, 1);
    EXPECT_NE(
        check.Out.find("table UNIT, field CLS: the label \"7\" of 1 reads as a number and is not used as a label\n"
                       "table UNIT, field CLS: the label \"1\" of 7 reads as a number and is not used as a label\n"),
        std::string::npos)
        << check.Out;
}

TEST_F(SchemaCommands, StatsPrintsTheProfileOfLiveRecords) {
    // Only live records count, so deleted Dora is left out. CLS values 0, 1, 7 and 1 give 3
    // distinct, minimum 0, maximum 7 and mean (0+1+7+1)/4 = 2.25. top orders values by count. The
    // histogram has 20 counts: 0 in the first, both 1s in the third, 7 in the last.
    const ToolRun run = RunZebtool({"stats", db_, "UNIT", "--field", "CLS"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "field      CLS\n"
              "live       4\n"
              "distinct   3\n"
              "minimum    0\n"
              "maximum    7\n"
              "mean       2.25\n"
              "top        1 (2), 0 (1), 7 (1)\n"
              "histogram  1 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n");
    const ToolRun json = RunZebtool({"stats", db_, "UNIT", "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    // NAME holds strings, so its minimum, maximum and mean are null. For numeric fields, minimum
    // and maximum are JSON strings and mean is a number.
    EXPECT_NE(json.Out.find(R"({"field":"NAME","live":4,"distinct":4,"minimum":null,"maximum":null,"mean":null,)"),
              std::string::npos)
        << json.Out;
    EXPECT_NE(
        json.Out.find(
            R"({"field":"CLS","live":4,"distinct":3,"minimum":"0","maximum":"7","mean":2.25,"top":[{"value":"1","count":2},)"),
        std::string::npos)
        << json.Out;
    // An unknown field is an error of the data, status 1, not wrong usage.
    EXPECT_EQ(RunZebtool({"stats", db_, "UNIT", "--field", "NONE"}).Status, 1);
}

TEST_F(SchemaCommands, SchemaDraftWritesAFileItNeverReplaces) {
    const std::string path = dir_.File("draft.json");
    const ToolRun run = RunZebtool({"schema", "draft", db_, "--output", path});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const ToolRun printed = RunZebtool({"schema", "draft", db_});
    const Bytes written = ReadFile(path);
    // The draft written with --output must equal the draft printed to standard output. A field
    // with nothing to describe appears as an empty object.
    EXPECT_EQ(std::string(written.begin(), written.end()), printed.Out);
    EXPECT_NE(printed.Out.find(R"("NAME": {})"), std::string::npos) << printed.Out;
    // The draft is a schema the check reads.
    EXPECT_EQ(RunZebtool({"check", db_, "--schema", path}).Err, "");

    const ToolRun again = RunZebtool({"schema", "draft", db_, "--output", path});
    // A second draft to the same path is refused with status 2, and an unknown schema subcommand
    // is wrong usage too.
    EXPECT_EQ(again.Status, 2);
    EXPECT_NE(again.Err.find("exists already"), std::string::npos) << again.Err;
    EXPECT_EQ(RunZebtool({"schema", "redraft", db_}).Status, 2);
}

}  // namespace
}  // namespace zebtest
