// The schema file reader: what a well-formed schema holds, and where and why
// a malformed one is refused.
#include <gtest/gtest.h>

#include <string>

#include "core/ActionError.h"
#include "fixture_builder.h"
#include "schema/SchemaFile.h"

namespace {

using zebtable::ParseSchema;

// The schema uses every note kind: enum, flags, reference, unit and description. "comment" and
// "future" are members the reader must skip, and the enum has a negative key "-1".
const char *const FullSchema = R"({ "format": "zeb-schema", "version": 1, "comment": {"kept": [1, 2]},
  "tables": { "UNIT": { "label": "Units", "description": "Who fights",
    "fields": { "CLS": { "label": "Class", "enum": { "0": "Archer", "-1": "None" } },
                "FLAG": { "flags": { "0": "Flying", "3": "Boss" } },
                "WPN": { "reference": { "table": "ITEM", "field": "ID", "show": "NAME" } },
                "HP": { "description": "Hit points", "unit": "points", "future": true } } } } })";

TEST(SchemaFile, ReadsEveryNoteAndSkipsUnknownMembers) {
    const zebtable::SchemaFile schema = ParseSchema(FullSchema, "s.json");
    ASSERT_EQ(schema.Tables.size(), 1u);
    // The schema keeps its tables in a vector, and this one has exactly one.
    const zebtable::TableNotes &unit = schema.Tables[0];
    EXPECT_EQ(unit.Label, "Units");
    EXPECT_EQ(unit.Description, "Who fights");
    ASSERT_EQ(unit.Fields.size(), 4u);
    const zebtable::FieldNotes *cls = schema.Field("UNIT", "CLS");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Label, "Class");
    ASSERT_TRUE(cls->Enum);
    // Enum entries keep the file's order, 0 then -1, not sorted order.
    EXPECT_EQ(*cls->Enum, (std::vector<zebtable::EnumEntry>{{0, "Archer"}, {-1, "None"}}));
    // EnumLabel returns a pointer to the label, null for a value the enum does not name, such as
    // 5.
    ASSERT_NE(cls->EnumLabel(-1), nullptr);
    EXPECT_EQ(*cls->EnumLabel(-1), "None");
    EXPECT_EQ(cls->EnumLabel(5), nullptr);
    EXPECT_EQ(schema.Field("UNIT", "FLAG")->Flags, (std::vector<zebtable::FlagEntry>{{0, "Flying"}, {3, "Boss"}}));
    EXPECT_EQ(schema.Field("UNIT", "WPN")->Reference, (zebtable::FieldReference{"ITEM", "ID", "NAME"}));
    EXPECT_EQ(schema.Field("UNIT", "HP")->Unit, "points");
    EXPECT_EQ(schema.Field("UNIT", "HP")->Description, "Hit points");
    // Field returns null for a name the table lacks rather than throwing.
    EXPECT_EQ(schema.Field("UNIT", "NONE"), nullptr);
}

// SchemaText writes a schema that ParseSchema reads back equal. This holds for the full one and
// for a default, empty SchemaFile.
TEST(SchemaFile, WrittenTextReadsBackTheSame) {
    const zebtable::SchemaFile schema = ParseSchema(FullSchema, "s.json");
    EXPECT_EQ(ParseSchema(zebtable::SchemaText(schema), "again"), schema);
    EXPECT_EQ(ParseSchema(zebtable::SchemaText({}), "empty"), zebtable::SchemaFile{});
}

// Message is the "line:column: words" part; the test prepends the source name given to
// ParseSchema.
struct MalformedCase {
    const char *Name;
    std::string Text;
    std::string Message;  // after "s.json:"
};

// Builds Depth opening brackets then Depth closing ones, e.g. Nested(2) is "[[]]".
std::string Nested(int Depth) {
    return std::string(static_cast<size_t>(Depth), '[') + std::string(static_cast<size_t>(Depth), ']');
}

// Head is a valid opening of 35 characters, so the table cases get past the format and version
// checks. Their columns count on from it: in TablesArray, "tables" fills columns 36 to 43 and the
// "[" lands at column 46.
const std::string Head = R"({"format":"zeb-schema","version":1,)";

class MalformedSchema : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSchema, IsRefusedWithItsLineAndColumn) {
    try {
        ParseSchema(GetParam().Text, "s.json");
        // Reaching here means the text was taken, which fails the case.
        FAIL() << "no error";
    } catch (const zebtable::ActionError &Error) {
        EXPECT_EQ(std::string(Error.what()), "s.json:" + GetParam().Message);
    }
}

// The name lambda gives each instance its Name. In TooDeep the outer object is level 1 and the
// first "[" sits at column 7, so the 64th "[", at column 70, is level 65.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSchema,
    testing::Values(
        MalformedCase{"Empty", "", "1:1: expected a value, found the end of the text"},
        MalformedCase{"NotClosed", "{\"format\": \"zeb-schema\"", "1:24: expected ',' or '}' after a member"},
        MalformedCase{"TrailingComma", "{\"a\": 1,\n}", "2:1: expected a member name in double quotes"},
        MalformedCase{"SecondValue", "{} {}", "1:4: unexpected text after the JSON value"},
        MalformedCase{"BadWord", "{\"a\": nope}",
                      "1:7: unexpected word; expected true, false, null, a number, a string, an array or an object"},
        MalformedCase{"LeadingZero", "{\"a\": 01}", "1:8: a number may not begin with 0"},
        MalformedCase{"UnclosedString", "{\"a\": \"x", "1:9: the string is not closed"},
        MalformedCase{"ControlInString", "{\"a\": \"x\ty\"}",
                      "1:9: a control character in a string (write it as \\u00XX)"},
        MalformedCase{"BadEscape", "{\"a\": \"\\q\"}", "1:10: unknown escape \\q"},
        MalformedCase{"NotUtf8", "{\"a\": \"\xC3(\"}", "1:9: the string is not UTF-8"},
        MalformedCase{"Twice", "{\"a\": 1,\n \"a\": 2}", "2:2: the member \"a\" is named twice"},
        MalformedCase{"TooDeep", "{\"a\": " + Nested(65) + "}", "1:70: nested deeper than 64 levels"},
        MalformedCase{"NoObject", "[]", "1:1: the schema must be an object"},
        MalformedCase{"NoFormat", "{\"version\": 1}", "1:1: the schema has no \"format\": \"zeb-schema\""},
        MalformedCase{"OtherFormat", "{\"format\": \"other\", \"version\": 1}",
                      "1:12: \"format\" must be \"zeb-schema\""},
        MalformedCase{"NoVersion", "{\"format\": \"zeb-schema\"}", "1:1: the schema has no \"version\""},
        MalformedCase{"LaterVersion", "{\"format\": \"zeb-schema\", \"version\": 2}",
                      "1:37: version 2 is not one this program reads (1)"},
        MalformedCase{"TablesArray", Head + "\"tables\": []}", "1:46: \"tables\" must be an object"},
        MalformedCase{"LabelNumber", Head + "\"tables\": {\"T\": {\"label\": 5}}}",
                      "1:62: \"label\" of table T must be a string"},
        MalformedCase{"EnumKey", Head + "\"tables\": {\"T\": {\"fields\": {\"F\": {\"enum\": {\"x\": \"A\"}}}}}}",
                      "1:84: the enum key \"x\" of field T.F is no whole number"},
        MalformedCase{"EnumLabel", Head + "\"tables\": {\"T\": {\"fields\": {\"F\": {\"enum\": {\"1\": 1}}}}}}",
                      "1:84: the enum label of 1 in field T.F must be a string"},
        MalformedCase{"EnumValueTwice",
                      Head + "\"tables\": {\"T\": {\"fields\": {\"F\": {\"enum\": {\"9\": \"A\", \"09\": \"B\"}}}}}}",
                      "1:95: the enum value 9 of field T.F is given twice"},
        MalformedCase{"FlagBitTwice",
                      Head + "\"tables\": {\"T\": {\"fields\": {\"F\": {\"flags\": {\"1\": \"A\", \"01\": \"B\"}}}}}}",
                      "1:96: the flag bit 1 of field T.F is given twice"},
        MalformedCase{"FlagBit", Head + "\"tables\": {\"T\": {\"fields\": {\"F\": {\"flags\": {\"64\": \"A\"}}}}}}",
                      "1:86: the flag bit \"64\" of field T.F is no bit number from 0 to 63"},
        MalformedCase{"ReferenceNoTable",
                      Head + "\"tables\": {\"T\": {\"fields\": {\"F\": {\"reference\": {\"show\": \"N\"}}}}}}",
                      "1:83: the reference of field T.F names no \"table\""}),
    [](const testing::TestParamInfo<MalformedCase> &Info) { return std::string(Info.param.Name); });

// Every proper prefix of FullSchema lacks its closing "}", and a \x01 byte is never valid
// anywhere. So each cut and each one-byte damage must throw an error that starts with the source
// name and a place.
TEST(SchemaFile, EveryCutOrDamagedTextIsRefusedWithAPlace) {
    const std::string text = FullSchema;
    for (size_t length = 0; length < text.size(); ++length) {
        std::string damaged = text;
        // The damaged copy replaces one byte in place, keeping the length, so every position of
        // the text gets tested.
        damaged[length] = '\x01';
        for (const std::string &input : {text.substr(0, length), damaged}) {
            bool refused = false;
            try {
                ParseSchema(input, "s.json");
            } catch (const zebtable::ActionError &Error) {
                refused = true;
                EXPECT_EQ(std::string(Error.what()).rfind("s.json:", 0), 0u) << Error.what();
            }
            EXPECT_TRUE(refused) << "taken: " << input;
        }
    }
    // Nesting far deeper than any stack takes is refused, not followed.
    EXPECT_THROW(ParseSchema(Nested(1000000), "s.json"), zebtable::ActionError);
}

// FindSchema looks beside the database for "<database path>.schema.json" when no path is given,
// and returns nullopt if there is none. A given path that cannot be read throws FileActionError.
TEST(SchemaFile, ReadsAFileAndNamesOneThatCannotBeRead) {
    const zebtest::TempDir folder;
    const std::string path = folder.File("demo.db.schema.json");
    const std::string text = FullSchema;
    zebtest::WriteFile(path, zebtest::Bytes(text.begin(), text.end()));
    // The source name passed to ParseSchema does not take part in equality, so "x" compares equal
    // to the file read from disk.
    EXPECT_EQ(zebtable::ReadSchemaFile(path), ParseSchema(FullSchema, "x"));
    EXPECT_EQ(zebtable::FindSchema(folder.File("demo.db"), std::nullopt), ParseSchema(FullSchema, "x"));
    EXPECT_EQ(zebtable::FindSchema(folder.File("other.db"), std::nullopt), std::nullopt);
    EXPECT_THROW(zebtable::FindSchema(folder.File("other.db"), folder.File("missing.json")), zebtable::FileActionError);
}

}  // namespace
