// Bulk edits by expression: every field type's results and refusals, the
// sandbox's limits, and the edit's all-or-nothing write.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "core/ActionError.h"
#include "core/Session.h"
#include "exchange/TableExport.h"
#include "expressions/Expression.h"
#include "expressions/TableUpdate.h"
#include "fixture_builder.h"

using namespace zebtable;
using zebtest::Bytes;

namespace {

// Builds an update from the table name, the field-and-expression assignments, an optional where
// expression and an optional list of record numbers, which the plan takes in the order given.
UpdateRequest Request(std::string Table, std::vector<UpdateAssignment> Set, std::string Where = {},
                      std::optional<std::vector<int32_t>> Records = std::nullopt) {
    UpdateRequest request;
    request.Table = std::move(Table);
    request.Set = std::move(Set);
    request.Where = std::move(Where);
    request.Records = std::move(Records);
    return request;
}

// UNIT: NAME 8 bytes, ATK unsigned 8 bits, HP signed 16, SPD a float, CLS
// unsigned 4; record 2 deleted.
zebtest::TableSpec Units() {
    zebtest::TableSpec t;
    t.Name = "UNIT";
    t.RecordSize = 16;
    // NAME is 8 bytes from bit 0, then ATK 8 bits, HP 16, SPD 32 and CLS 4 bits ending at bit 123,
    // which leaves the record's last four bits to no field.
    t.Fields = {{0, "NAME", 0, 64}, {3, "ATK", 64, 8}, {2, "HP", 72, 16}, {4, "SPD", 88, 32}, {3, "CLS", 120, 4}};
    const struct {
        const char *Name;
        uint8_t Attack;
        int16_t Health;
        float Speed;
        uint8_t Class;
        bool Deleted;
    } rows[] = {{"Archer", 10, -5, 1.5f, 3, false},
                {"Knight", 200, 300, 0.25f, 1, false},
                {"Ghost", 7, 1, 2.0f, 3, true},
                {"Mage", 20, 100, 3.0f, 3, false}};
    for (const auto &row : rows) {
        Bytes record = zebtest::Record(16);
        // Copies the name's characters without its zero; after a name shorter than eight, the
        // bytes stay as Record made them.
        for (size_t i = 0; row.Name[i] != 0; ++i) record[i] = static_cast<uint8_t>(row.Name[i]);
        zebtest::SetBits(record, 64, 8, row.Attack);
        // The cast stores HP's two's-complement bits, so -5 is written as FFFB.
        zebtest::SetBits(record, 72, 16, static_cast<uint16_t>(row.Health));
        zebtest::SetBits(record, 88, 32, std::bit_cast<uint32_t>(row.Speed));
        zebtest::SetBits(record, 120, 4, row.Class);
        zebtest::MarkDeleted(record, row.Deleted);
        t.Records.push_back(record);
    }
    return t;
}

class TableUpdateTest : public ::testing::Test {
  protected:
    // Each test gets a freshly written units.db, so no test sees another test's edits.
    TableUpdateTest() {
        zebtest::DatabaseSpec spec;
        spec.Tables = {Units()};
        db_ = dir_.Write("units.db", zebtest::BuildImage(spec));
    }

    // Plans against a read-only Session, so a preview writes nothing.
    UpdatePlan Plan(const UpdateRequest &Request) {
        const Session database(db_, Session::Access::Read);
        return PlanUpdate(database, Request, ".");
    }

    // Record 0's new text for Field, "=" when unchanged, or "!" and the
    // reason it is refused.
    std::string Result(const std::string &Field, const std::string &Expression) {
        // Limiting the plan to record 0 makes every result Archer's: ATK 10, HP -5, SPD 1.5, CLS
        // 3.
        UpdateRequest request = Request("UNIT", {{Field, Expression}});
        request.Records = std::vector<int32_t>{0};
        const UpdatePlan plan = Plan(request);
        // Refusals are checked first, since a refused plan has no change to report.
        if (plan.Refused()) return "!" + plan.Refusals.at(0).Reason;
        if (plan.Changes.empty()) return "=";
        return plan.Changes.at(0).NewText;
    }

    // Reads the table back through the CSV export, so a test can see what ApplyUpdate wrote.
    std::string Csv() {
        const Session database(db_, Session::Access::Read);
        std::ostringstream out;
        ExportTable(database, *FindTable(ReadTables(database), "UNIT"), ExportFormat::Csv, out);
        return out.str();
    }

    zebtest::TempDir dir_;
    std::string db_;
};

// Lists every change as record:field:old>new and then every refusal as record:field:!reason.
// Grouping by kind rather than by record fixes the order the tests compare.
std::string Lines(const UpdatePlan &Plan) {
    std::string text;
    for (const UpdateChange &c : Plan.Changes)
        text += std::to_string(c.Record) + ":" + Plan.FieldNames.at(static_cast<size_t>(c.Field)) + ":" + c.OldText +
                ">" + c.NewText + "\n";
    for (const UpdateRefusal &r : Plan.Refusals)
        text += std::to_string(r.Record) + ":" + r.Field + ":!" + r.Reason + "\n";
    return text;
}

}  // namespace

TEST_F(TableUpdateTest, ResultsGoThroughTheInputRulesOfTheirField) {
    // These three messages are shared by many cases, and the expected refusals are built from
    // them.
    const std::string outOfRange = "!out of range: the field holds ";
    const std::string forNumber = " for a number field (tonumber(x) makes a number)";
    const std::string forText = " for a string field (tostring(x) makes a text)";
    // Worked cases: round(-10/4) + 10 gives 7, so -2.5 rounds to -3, away from zero, and
    // round(10/4) gives 3. 1/3 stored as single precision reads back as 0.333333343267441. CLS 3 +
    // 12 is 15, the most 4 bits hold, and 3 + 13 is refused. A text of control characters comes
    // back in the "$"-hex form.
    const struct {
        const char *Field, *Expression;
        std::string Expected;
    } cases[] = {
        // Unsigned 8 bits, holding 10.
        {"ATK", "ATK * 2", "20"},
        {"ATK", "ATK / 3", "!not a whole number: 3.3333333333333335 (round(x) or math.floor(x) makes one)"},
        {"ATK", "math.floor(ATK / 3)", "3"},
        {"ATK", "round(ATK / 4)", "3"},
        {"ATK", "round(-ATK / 4) + 10", "7"},
        {"ATK", "round(ATK * 1.25)", "13"},
        {"ATK", "ATK * 2.0", "20"},
        {"ATK", "ATK * 30", outOfRange + "0 to 255"},
        {"ATK", "-1", outOfRange + "0 to 255"},
        {"ATK", "1/0", outOfRange + "0 to 255"},
        {"ATK", "2^63", outOfRange + "0 to 255"},
        {"ATK", "0/0", "!not a number (NaN)"},
        {"ATK", "nil", "!no value: the expression gave nil"},
        {"ATK", "'12'", "!wrong type: a string" + forNumber},
        {"ATK", "tonumber('12')", "12"},
        {"ATK", "ATK > 5", "!wrong type: a boolean" + forNumber},
        {"ATK", "{}", "!wrong type: a table" + forNumber},
        {"ATK", "CLS == 3 and 50 or HP", "50"},
        {"ATK", "ATK", "="},
        // Signed 16 bits, holding -5; REC is the record's number.
        {"HP", "HP - 10", "-15"},
        {"HP", "HP * 10000", outOfRange + "-32768 to 32767"},
        {"HP", "REC + 7", "7"},
        // Unsigned 4 bits, holding 3.
        {"CLS", "CLS + 12", "15"},
        {"CLS", "CLS + 13", outOfRange + "0 to 15"},
        // A float, holding 1.5: rounded to single precision.
        {"SPD", "SPD * 2", "3"},
        {"SPD", "1/3", "0.333333343267441"},
        {"SPD", "1e39", outOfRange + "a single-precision number"},
        {"SPD", "0/0", "!not a number (NaN)"},
        {"SPD", "'2'", "!wrong type: a string" + forNumber},
        // A string of 8 bytes, holding Archer.
        {"NAME", "NAME:upper()", "ARCHER"},
        {"NAME", "NAME:sub(1, 3) .. REC", "Arc0"},
        {"NAME", "''", ""},
        {"NAME", "NAME .. ' of old'", "!too long: the field holds up to 8 characters"},
        {"NAME", "ATK", "!wrong type: a number" + forText},
        {"NAME", "tostring(ATK)", "10"},
        {"NAME", "'\\1\\2'", "$0102"},
        // Errors of the expression, with Lua's words.
        {"NAME", "nosuch.x", "!attempt to index a nil value (global 'nosuch')"},
        {"NAME", "error('bad', 0)", "!bad"},
    };
    // Each case is planned on its own against record 0 alone.
    for (const auto &c : cases)
        EXPECT_EQ(Result(c.Field, c.Expression), c.Expected) << c.Field << " = " << c.Expression;
}

TEST_F(TableUpdateTest, TheSandboxHasNoWayOutAndEndsLoopsAndHugeStrings) {
    // The sandbox has one global A and limits of 100000 instructions and 8 MB, below the edit's
    // own budget of 1000000 seen later.
    ExpressionSandbox sandbox({"A"}, {100'000, size_t{8} << 20});
    // Every field reads as an empty FieldValue, since none of these expressions names a field.
    struct NoFields : RecordFields {
        FieldValue Value(size_t) override { return {}; }
    } fields;
    // Compiles and evaluates against record 0, and the same sandbox serves every call.
    const auto run = [&](const char *Text) { return sandbox.Evaluate(sandbox.Compile(Text), 0, fields); };
    // Each name must be out of reach, so type() of it gives nil. This includes dump, whether
    // reached through the string library or through a string's methods.
    for (const char *name :
         {"io", "os", "require", "load", "loadstring", "dofile", "debug", "collectgarbage", "print", "rawset", "rawget",
          "setmetatable", "getmetatable", "pcall", "xpcall", "package", "_G", "string.dump", "('').dump"}) {
        const ExpressionValue value = run((std::string("type(") + name + ")").c_str());
        EXPECT_EQ(value.Text, "nil") << name;
    }
    // The library functions an edit needs stay callable.
    for (const char *name : {"string.format", "math.floor", "table.concat", "utf8.char", "round", "tostring"})
        EXPECT_EQ(run((std::string("type(") + name + ")").c_str()).Text, "function") << name;

    // An endless loop is ended by the instruction budget and reported as OverLimit, not Failed.
    ExpressionValue value = run("(function() while true do end end)()");
    EXPECT_EQ(value.Type, ExpressionValue::OverLimit);
    EXPECT_EQ(value.Text, "the expression ran past its budget of 100000 instructions");
    // A 64 MB string exceeds the 8 MB allowance and is stopped the same way.
    value = run("#string.rep('x', 64 * 1024 * 1024)");
    EXPECT_EQ(value.Type, ExpressionValue::OverLimit);
    EXPECT_EQ(value.Text, "the expression needs more than 8 MB of memory");
    // Nothing an evaluation does is left for the next.
    value = run("(function() A = 1 end)()");
    // Assigning a global fails, so no value can pass from one evaluation to the next.
    EXPECT_EQ(value.Type, ExpressionValue::Failed);
    EXPECT_EQ(value.Text, "an expression cannot assign to A");
    // The sandbox works on after each.
    EXPECT_EQ(run("#string.rep('x', 1000) + A").IntegerValue, 1000);

    // One expression only: a statement after it does not compile.
    for (const char *text : {"1; os.exit()", "1 end", "", " -- nothing", "1, 2", "ATK +"})
        EXPECT_THROW(sandbox.Compile(text), ActionError) << text;
    // The compile error carries Lua's own parser message inside the tool's sentence.
    try {
        sandbox.Compile("ATK +");
    } catch (const ActionError &Error) {
        EXPECT_STREQ(Error.what(), "The expression \"ATK +\" cannot be read: unexpected symbol near <eof>.");
    }
}

TEST_F(TableUpdateTest, ALoopStopsTheEditAtItsFirstRecord) {
    // The edit's own budget is 1000000 instructions. Record 0 exhausts it and the plan stops
    // there, so no later record is evaluated.
    const UpdatePlan plan = Plan(Request("UNIT", {{"ATK", "(function() while true do end end)()"}}));
    EXPECT_TRUE(plan.Stopped);
    EXPECT_EQ(plan.RefusalCount, 1u);
    EXPECT_EQ(Lines(plan), "0:ATK:!the expression ran past its budget of 1000000 instructions\n");
}

TEST_F(TableUpdateTest, AssignmentsSeeTheRecordAsItWasAndSkipDeletedRecords) {
    // Both assignments read the record as it was, so ATK = #NAME sees "Archer" (6), not "10". Mage
    // gives 4. Deleted Ghost is skipped unless IncludeDeleted is set, and then gives 5.
    UpdateRequest request = Request("UNIT", {{"NAME", "tostring(ATK)"}, {"ATK", "#NAME"}}, "CLS == 3");
    EXPECT_EQ(Lines(Plan(request)), "0:NAME:Archer>10\n0:ATK:10>6\n3:NAME:Mage>20\n3:ATK:20>4\n");
    request.IncludeDeleted = true;
    const UpdatePlan plan = Plan(request);
    EXPECT_EQ(Lines(plan), "0:NAME:Archer>10\n0:ATK:10>6\n2:NAME:Ghost>7\n2:ATK:7>5\n3:NAME:Mage>20\n3:ATK:20>4\n");
    // Records 0, 2 and 3 pass CLS == 3 once the deleted record is included.
    EXPECT_EQ(plan.Records, 3u);
    // The records asked for, in their order; a where that fails refuses.
    request = Request("UNIT", {{"HP", "HP + 1"}}, "1 // (ATK - 200) ~= nil", std::vector<int32_t>{3, 1});
    EXPECT_EQ(Lines(Plan(request)), "3:HP:100>101\n1::!attempt to divide by zero\n");
}

TEST_F(TableUpdateTest, TheApplyWritesEverythingOnceOrNothing) {
    // The file's bytes before any apply, to show that a refused edit leaves them untouched.
    const Bytes original = zebtest::ReadFile(db_);
    // Knight's 200 doubled is out of range: nothing is written.
    const UpdateRequest refused = Request("UNIT", {{"ATK", "ATK * 2"}, {"NAME", "NAME:upper()"}});
    {
        Session database(db_, Session::Access::Write);
        // Knight's one refusal makes the whole apply save nothing, including the NAME changes on
        // the other records.
        const UpdateOutcome outcome = ApplyUpdate(database, refused, ".");
        EXPECT_FALSE(outcome.Saved);
        // The refusal line follows the change lines, so the text is cut at its start.
        EXPECT_EQ(Lines(outcome.Plan).substr(Lines(outcome.Plan).find("1:ATK:!")),
                  "1:ATK:!out of range: the field holds 0 to 255\n");
    }
    EXPECT_EQ(zebtest::ReadFile(db_), original);

    // math.min caps Knight's 400 at 255, and SPD = SPD changes nothing.
    const UpdateRequest request = Request("UNIT", {{"ATK", "math.min(ATK * 2, 255)"}, {"SPD", "SPD"}});
    const UpdatePlan plan = Plan(request);
    // Records 0, 1 and 3 each keep SPD, which gives 3 unchanged cells; deleted Ghost is not
    // counted.
    EXPECT_EQ(plan.UnchangedCells, 3u);
    {
        Session database(db_, Session::Access::Write);
        // The previewed plan is passed in, and the outcome's plan must equal it.
        const UpdateOutcome outcome = ApplyUpdate(database, request, ".", &plan);
        EXPECT_TRUE(outcome.Saved);
        EXPECT_EQ(outcome.Plan, plan);
    }
    // Archer goes from 10 to 20, Knight from 200 to 255 and Mage from 20 to 40, while deleted
    // Ghost stays at 7.
    EXPECT_EQ(Csv(),
              "REC #,NAME,ATK,HP,SPD,CLS\r\n0,Archer,20,-5,1.5,3\r\n1,Knight,255,300,0.25,1\r\n"
              "2,Ghost,7,1,2,3\r\n3,Mage,40,100,3,3\r\n");
    // The written image must pass the fixture's check with no problem reported.
    EXPECT_EQ(zebtest::CheckWordProblems(zebtest::ReadFile(db_), true), "");

    // The previewed plan no longer holds: refused, nothing written.
    const Bytes after = zebtest::ReadFile(db_);
    {
        Session database(db_, Session::Access::Write);
        // The stored ATK values no longer equal the plan's old texts, so applying the same plan
        // again throws and the file keeps its bytes.
        EXPECT_THROW(ApplyUpdate(database, request, ".", &plan), ActionError);
    }
    EXPECT_EQ(zebtest::ReadFile(db_), after);
}

TEST_F(TableUpdateTest, NamesAndExpressionsAreCheckedBeforeAnyRecord) {
    const struct {
        UpdateRequest Request;
        const char *Message;
    } cases[] = {
        {Request("NONE", {{"ATK", "1"}}), "The database has no table NONE."},
        {Request("UNIT", {{"DEF", "1"}}), "Table UNIT has no field DEF."},
        {Request("UNIT", {{"ATK", "1"}, {"ATK", "2"}}), "The field ATK is set twice."},
        {Request("UNIT", {{"ATK", "1"}}, "CLS =="),
         "The expression \"CLS ==\" cannot be read: unexpected symbol near <eof>."},
        {Request("UNIT", {{"ATK", "1"}}, "", std::vector<int32_t>{4}), "Table UNIT has no record 4."},
    };
    // Each case fails before any record is evaluated: a missing table, an unknown field, a field
    // set twice, an unreadable where, or a record past the last.
    for (const auto &c : cases) {
        try {
            Plan(c.Request);
            // Getting here means a plan was made, which no case allows.
            ADD_FAILURE() << c.Message;
        } catch (const ActionError &Error) {
            EXPECT_STREQ(Error.what(), c.Message);
        }
    }
}
