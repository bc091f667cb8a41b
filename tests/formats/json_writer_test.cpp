// The JSON writer: the array's layout, string escapes, numbers in any
// locale, and refusals of misuse and of text that is not UTF-8.
#include <cstdint>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "formats/JsonWriter.h"

namespace zebtest::formats {
namespace {

using namespace zebtable::formats;
using namespace std::string_literals;

// The output opens with "[\n". Each object is written on one line when EndObject is called, with
// ",\n" before every object after the first, and Finish adds "\n]\n". Members keep the order of
// the calls, and an object with no members is "{}". An array that never had an object is "[]\n".
TEST(JsonWriterTest, OneObjectPerLineInsideTheArray) {
    std::ostringstream out;
    JsonArrayWriter writer(out);
    writer.BeginObject();
    writer.WriteInteger("id", 1);
    writer.WriteString("name", "Wolf");
    writer.WriteFloat("speed", 1.5f);
    writer.WriteBoolean("boss", false);
    writer.EndObject();
    writer.BeginObject();
    writer.EndObject();
    writer.BeginObject();
    writer.WriteUnsigned("id", 2);
    writer.WriteNull("name");
    writer.WriteBoolean("boss", true);
    writer.EndObject();
    EXPECT_EQ(
        out.str(),
        "[\n{\"id\":1,\"name\":\"Wolf\",\"speed\":1.5,\"boss\":false},\n{},\n{\"id\":2,\"name\":null,\"boss\":true}")
        << "each object reaches the stream when it ends";
    writer.Finish();
    EXPECT_EQ(out.str(),
              "[\n{\"id\":1,\"name\":\"Wolf\",\"speed\":1.5,\"boss\":false},\n{},\n{\"id\":2,\"name\":null,\"boss\":"
              "true}\n]\n");

    std::ostringstream empty;
    JsonArrayWriter none(empty);
    none.Finish();
    EXPECT_EQ(empty.str(), "[]\n");
}

// Given a name, the array becomes the last member of an outer object. Members written before the
// first BeginObject belong to that outer object, and the named array follows them. Finish closes
// both, and the array is "[]" when no object was written.
TEST(JsonWriterTest, TheArrayAsTheLastMemberOfAnObject) {
    const struct {
        const char *Name;
        std::function<void(JsonArrayWriter &)> Calls;
        std::string Json;
    } cases[] = {
        {"own members and objects",
         [](JsonArrayWriter &W) {
             W.WriteString("file", "game.db");
             W.WriteUnsigned("size", 2048);
             W.BeginObject();
             W.WriteString("name", "UNIT");
             W.EndObject();
             W.BeginObject();
             W.WriteNull("first");
             W.EndObject();
         },
         "{\"file\":\"game.db\",\"size\":2048,\"tables\":[\n{\"name\":\"UNIT\"},\n{\"first\":null}\n]}\n"},
        {"own members only", [](JsonArrayWriter &W) { W.WriteBoolean("ok", true); }, "{\"ok\":true,\"tables\":[]}\n"},
        {"objects only",
         [](JsonArrayWriter &W) {
             W.BeginObject();
             W.EndObject();
         },
         "{\"tables\":[\n{}\n]}\n"},
        {"nothing", [](JsonArrayWriter &) {}, "{\"tables\":[]}\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::ostringstream out;
        JsonArrayWriter writer(out, "tables");
        c.Calls(writer);
        writer.Finish();
        EXPECT_EQ(out.str(), c.Json);
    }

    std::ostringstream out;
    JsonArrayWriter writer(out, "tables");
    // A refused member of the outer object is reported as belonging to "the object around the
    // array" and writes nothing.
    try {
        writer.WriteString("file", "caf\xE9");
        FAIL() << "Latin-1 text was written";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(),
                     "The object around the array, member \"file\": the text is not valid UTF-8 at byte 3.");
    }
    writer.BeginObject();
    writer.EndObject();
    // Once an object has begun, members of the outer object throw logic_error, and after Finish
    // every write does. Neither leaves any text behind, as the final output shows.
    EXPECT_THROW(writer.WriteInteger("late", 1), std::logic_error) << "the object's own members come first";
    writer.Finish();
    EXPECT_THROW(writer.WriteInteger("after", 1), std::logic_error);
    EXPECT_EQ(out.str(), "{\"tables\":[\n{}\n]}\n");
}

// Writes Text as both the name and the value of one member. It returns the value's quoted form
// after checking that the name was escaped the same way.
std::string Escaped(const std::string &Text) {
    std::ostringstream out;
    JsonArrayWriter writer(out);
    writer.BeginObject();
    writer.WriteString(Text, Text);
    writer.EndObject();
    const std::string json = out.str();
    // The text is "[\n{" (3 characters), the quoted form twice, a colon and "}", so its size is
    // 2L+5. For "Wolf", quoted as 6 characters, the size is 17, and (17-5)/2 gives back 6. No
    // Finish is called, so nothing follows the brace.
    const std::string quoted = json.substr(3, (json.size() - 5) / 2);  // "[\n{" name ":" value "}"
    EXPECT_EQ(json, "[\n{" + quoted + ":" + quoted + "}") << "the name is escaped as the value is";
    return quoted;
}

TEST(JsonWriterTest, StringsEscapeQuotesBackslashesAndControlsOnly) {
    const struct {
        const char *Name;
        std::string Text;
        std::string Json;
    } cases[] = {
        {"plain", "Wolf", "\"Wolf\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "say \"C:\\\"", "\"say \\\"C:\\\\\\\"\""},
        {"line breaks and tabs", "a\r\nb\tc", "\"a\\u000D\\u000Ab\\u0009c\""},
        {"NUL and the last control", "\0\x1F"s, "\"\\u0000\\u001F\""},
        {"DEL and slash pass", "\x7F/", "\"\x7F/\""},
        {"UTF-8 passes", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80\""},
        {"line and paragraph separators pass", "\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Escaped(c.Text), c.Json);
    }
}

// Wraps the calls in one object of a finished array and returns the text. Out is passed in so a
// test can imbue it first. It must be an ostringstream, since it is cast to one without a check.
std::string Members(const std::function<void(JsonArrayWriter &)> &Write, std::ostream &Out) {
    JsonArrayWriter writer(Out);
    writer.BeginObject();
    Write(writer);
    writer.EndObject();
    writer.Finish();
    return static_cast<std::ostringstream &>(Out).str();
}

TEST(JsonWriterTest, NumbersAreExactAndNonFiniteFloatsAreNull) {
    std::ostringstream out;
    // Integers keep every digit at both ends of int64_t and at the top of uint64_t. Floats use
    // their shortest text, and negative zero keeps its sign. Infinities and NaN become null
    // because JSON has no literal for them.
    const std::string json = Members(
        [](JsonArrayWriter &W) {
            W.WriteInteger("min", std::numeric_limits<int64_t>::min());
            W.WriteInteger("max", std::numeric_limits<int64_t>::max());
            W.WriteUnsigned("umax", std::numeric_limits<uint64_t>::max());
            W.WriteFloat("tenth", 0.1f);
            W.WriteFloat("big", 3.4028235e38f);
            W.WriteFloat("tiny", 1e-45f);
            W.WriteFloat("negzero", -0.0f);
            W.WriteFloat("inf", std::numeric_limits<float>::infinity());
            W.WriteFloat("neginf", -std::numeric_limits<float>::infinity());
            W.WriteFloat("nan", std::numeric_limits<float>::quiet_NaN());
        },
        out);
    EXPECT_EQ(json,
              "[\n{\"min\":-9223372036854775808,\"max\":9223372036854775807,\"umax\":18446744073709551615,"
              "\"tenth\":0.1,\"big\":3.4028235e+38,\"tiny\":1e-45,\"negzero\":-0,"
              "\"inf\":null,\"neginf\":null,\"nan\":null}\n]\n");
}

// A locale with a decimal comma and digit grouping, on the stream and as the
// program's global locale, changes nothing.
TEST(JsonWriterTest, NumbersIgnoreTheLocale) {
    // A default locale is a copy of the global one. Constructing a named locale that is not
    // installed throws runtime_error, and the test is skipped in that case.
    std::locale german;
    try {
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error &) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh generates it)";
    }
    // std::locale::global returns the locale it replaces. That locale is put back as soon as the
    // writing is done, before the expectation is checked.
    const std::locale previous = std::locale::global(german);
    std::ostringstream out;
    out.imbue(german);
    const std::string json = Members(
        [](JsonArrayWriter &W) {
            W.WriteInteger("i", 1234567);
            W.WriteFloat("f", 1234.5f);
        },
        out);
    std::locale::global(previous);
    // 1234567 has no digit grouping and 1234.5 keeps its point, so neither the stream's locale nor
    // the global one reached the number text.
    EXPECT_EQ(json, "[\n{\"i\":1234567,\"f\":1234.5}\n]\n");
}

// Each case breaks the required order of begin object, members, end object, finish, and must throw
// logic_error. The cases are a member outside an object, an object inside an object, an unmatched
// end, finishing inside an object or twice, and beginning an object after the end.
TEST(JsonWriterTest, MisuseIsALogicError) {
    const struct {
        const char *Name;
        std::function<void(JsonArrayWriter &)> Calls;
    } cases[] = {
        {"a member outside an object", [](JsonArrayWriter &W) { W.WriteInteger("a", 1); }},
        {"a string member outside an object", [](JsonArrayWriter &W) { W.WriteString("a", "b"); }},
        {"an object inside an object",
         [](JsonArrayWriter &W) {
             W.BeginObject();
             W.BeginObject();
         }},
        {"an end without a begin", [](JsonArrayWriter &W) { W.EndObject(); }},
        {"finished inside an object",
         [](JsonArrayWriter &W) {
             W.BeginObject();
             W.Finish();
         }},
        {"finished twice",
         [](JsonArrayWriter &W) {
             W.Finish();
             W.Finish();
         }},
        {"an object after the end",
         [](JsonArrayWriter &W) {
             W.Finish();
             W.BeginObject();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::ostringstream out;
        JsonArrayWriter writer(out);
        EXPECT_THROW(c.Calls(writer), std::logic_error);
    }
}

// A refused member leaves no trace, not even its comma, so the object goes on and stays valid
// JSON. The message numbers the object from 1 and names the member. When the name itself is
// invalid, the message instead points at byte 0 of the name.
TEST(JsonWriterTest, TextThatIsNotUtf8IsRefusedAndTheObjectStaysValid) {
    std::ostringstream out;
    JsonArrayWriter writer(out);
    writer.BeginObject();
    writer.WriteInteger("before", 1);
    try {
        writer.WriteString("name", "caf\xE9");
        FAIL() << "Latin-1 text was written";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Object 1, member \"name\": the text is not valid UTF-8 at byte 3.");
    }
    try {
        writer.WriteBoolean("\xFF", true);
        FAIL() << "a name that is not UTF-8 was written";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Object 1, the name of a member: the text is not valid UTF-8 at byte 0.");
    }
    writer.WriteInteger("after", 2);
    writer.EndObject();
    writer.Finish();
    EXPECT_EQ(out.str(), "[\n{\"before\":1,\"after\":2}\n]\n");
}

// With badbit set after the first object, BeginObject still returns normally. The failure surfaces
// at EndObject, when the object reaches the stream, and the message names object 2.
TEST(JsonWriterTest, AFailedStreamIsReportedWithTheObject) {
    std::ostringstream out;
    JsonArrayWriter writer(out);
    writer.BeginObject();
    writer.EndObject();
    out.setstate(std::ios::badbit);
    writer.BeginObject();
    try {
        writer.EndObject();
        FAIL() << "the failed write went unnoticed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Cannot write JSON object 2: the output stream failed.");
    }
}

}  // namespace
}  // namespace zebtest::formats
