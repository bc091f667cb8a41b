// String patterns in expressions: the uses a field's text sees work as in
// Lua, and a pattern whose backtracking could run long is refused before it
// runs, with its reason, so the evaluation ends instead of hanging.
#include <gtest/gtest.h>

#include <string>

#include "expressions/Expression.h"

using namespace zebtable;

namespace {

// T: a field's text of 300 bytes, words, numbers, punctuation and spaces.
class TextField : public RecordFields {
  public:
    FieldValue Value(size_t) override {
        FieldValue value;
        value.Type = FieldValue::String;
        value.Text = Text;
        return value;
    }
    std::string Text;
};

std::string FieldText() {
    std::string text = "Sir Lancelot du Lac, 12, knight  (of the Round Table)";
    while (text.size() + 10 <= 300) text += " word 1234";
    text.resize(300, '.');
    return text;
}

std::string Shown(const ExpressionValue &Value) {
    switch (Value.Type) {
    case ExpressionValue::Nil: return "nil";
    case ExpressionValue::Boolean: return Value.BooleanValue ? "true" : "false";
    case ExpressionValue::Integer: return std::to_string(Value.IntegerValue);
    case ExpressionValue::String: return Value.Text;
    case ExpressionValue::Failed: return "!" + Value.Text;
    case ExpressionValue::OverLimit: return "over: " + Value.Text;
    default: return "?" + Value.Text;
    }
}

}  // namespace

TEST(ExpressionPatterns, FieldTextsMatchAndBacktrackingPatternsAreRefused) {
    ExpressionSandbox sandbox({"T"});
    TextField fields;
    fields.Text = FieldText();
    ASSERT_EQ(fields.Text.size(), 300u);
    const auto run = [&](const std::string &Text) { return Shown(sandbox.Evaluate(sandbox.Compile(Text), 0, fields)); };
    const std::string tooLong = "could take too long on a text of ";
    const std::string refusal = "; fewer repetitions (* + -) in a row, or an anchor (^), make it quick";
    const struct {
        const char *Expression;
        std::string Expected;
    } cases[] = {
        // What expressions do with a field's text.
        {"T:match('^(%a+)')", "Sir"},
        {"T:match('^(%a+)%s+(%a+)')", "Sir"},
        {"select(2, T:match('^(%a+)%s+(%a+)'))", "Lancelot"},
        {"T:match('(%d+)')", "12"},
        {"T:match('%b()')", "(of the Round Table)"},
        {"select(2, T:find('(.-),(.-),(.*)'))", "300"},
        {"select(3, T:find('(.-),(.-),'))", "Sir Lancelot du Lac"},
        {"select(2, T:gsub('%s+', ' '))", "57"},
        {"select(2, T:gsub('%p', ''))", "11"},
        {"T:gsub('%f[%a]%a', string.upper):sub(1, 23)", "Sir Lancelot Du Lac, 12"},
        {"T:match('^(.-)%s*$'):sub(-8)", "4......."},
        {"T:find('knight', 1, true)", "26"},
        {"T:find('Round')", "42"},
        {"(function() local n = 0 for w in T:gmatch('%a+') do n = n + 1 end return n end)()", "33"},
        {"(function() local n = 0 for a, b in T:gmatch('(%w+)%s+(%d+)') do n = n + 1 end return n end)()", "24"},
        {"T:match('^[%a ]*')", "Sir Lancelot du Lac"},
        {"T:match('(%d+)%.*$')", "1234"},
        // A cheap pattern over a long text is no refusal.
        {"select(2, string.rep('ab', 1000000):gsub('b', ''))", "1000000"},
        // A malformed pattern is Lua's own error.
        {"T:find('[a')", "!malformed pattern (missing ']')"},
        // Repetitions in a row over one long run: refused before they run.
        {"string.rep('a', 5000):find('.-.-.-.-b')",
         "over: the pattern \".-.-.-.-b\" of string.find " + tooLong + "5000 bytes" + refusal},
        {"string.rep('a', 5000):match('a*a*a*b')",
         "over: the pattern \"a*a*a*b\" of string.match " + tooLong + "5000 bytes" + refusal},
        {"string.find(string.rep('a', 5000), '^.-.-.-.-b')",
         "over: the pattern \"^.-.-.-.-b\" of string.find " + tooLong + "5000 bytes" + refusal},
        {"string.rep('a', 3000):gsub('a-a-a-b', '')",
         "over: the pattern \"a-a-a-b\" of string.gsub " + tooLong + "3000 bytes" + refusal},
        {"(function() for _ in string.rep('ab', 3000):gmatch('.-.-.-c') do end end)()",
         "over: the pattern \".-.-.-c\" of string.gmatch " + tooLong + "6000 bytes" + refusal},
        {"T:rep(20):find('(.*)(.*)(.*)(.*)~')",
         "over: the pattern \"(.*)(.*)(.*)(.*)~\" of string.find " + tooLong + "6000 bytes" + refusal},
        {"T:gsub('%s', function() return string.rep('x', 4000):match('x*x*x*y') end)",
         "over: the pattern \"x*x*x*y\" of string.match " + tooLong + "4000 bytes" + refusal},
    };
    for (const auto &c : cases) EXPECT_EQ(run(c.Expression), c.Expected) << c.Expression;
    // The sandbox works on after a refusal.
    EXPECT_EQ(run("T:match('^(%a+)')"), "Sir");
}
