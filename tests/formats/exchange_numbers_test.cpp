// Numbers as text: the texts people expect, and that each reads back as
// exactly the number it was made from.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "formats/ExchangeNumbers.h"

namespace zebtest::formats {
namespace {

using namespace zebtable::formats;

// Parses Text with from_chars and fails the test on a parse error or on any unread characters, so
// a text that parses only in part is caught.
template <typename T>
T ReadBack(const std::string &Text) {
    T value{};
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    EXPECT_EQ(error, std::errc()) << Text;
    EXPECT_EQ(end, Text.data() + Text.size()) << Text;
    return value;
}

// AppendFloat appends to a string, so it starts from an empty one to get the float's text alone.
std::string FloatText(float Value) {
    std::string text;
    AppendFloat(text, Value);
    return text;
}

// In CellNumberText, negative zero becomes "0". Whole numbers up to 1e20 keep all their digits,
// while 1e21 switches to an exponent. Small values stay fixed down to 0.00000015, but 1e-8 becomes
// "1e-08" with a two-digit exponent. The shortest text that reads back is chosen, as the 16 digits
// of 1/3 show.
TEST(ExchangeNumbersTest, CellNumbersReadAsPeopleWriteThem) {
    const struct {
        double Value;
        const char *Text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {42, "42"},
        {-7, "-7"},
        {1e15, "1000000000000000"},
        {0x1p62, "4611686018427387904"},
        {-0x1p63, "-9223372036854775808"},
        {0x1p63, "9223372036854775808"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {123.45, "123.45"},
        {-2.5, "-2.5"},
        {123456789012.5, "123456789012.5"},
        {1.0 / 3, "0.3333333333333333"},
        {0.0001, "0.0001"},
        {1.5e-7, "0.00000015"},
        {1e-8, "1e-08"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CellNumberText(c.Value), c.Text);
    }
    // NaN gives lowercase "nan", with no sign.
    EXPECT_EQ(CellNumberText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Both ends of int64_t and the top of uint64_t come out with every digit. A double could not keep
// the low digits of 18446744073709551615.
TEST(ExchangeNumbersTest, IntegersAreWrittenInFull) {
    std::string text;
    AppendInteger(text, std::numeric_limits<int64_t>::min());
    text += ' ';
    AppendInteger(text, std::numeric_limits<int64_t>::max());
    text += ' ';
    AppendUnsigned(text, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(text, "-9223372036854775808 9223372036854775807 18446744073709551615");
}

// Unlike CellNumberText, AppendFloat keeps the sign of negative zero. It uses the float's own
// shortest text, so 0.1f is "0.1" rather than the longer digits of its double value.
TEST(ExchangeNumbersTest, FloatsAreShortAndReadBackExactly) {
    const struct {
        float Value;
        const char *Text;
    } cases[] = {
        {0.1f, "0.1"},
        {-0.0f, "-0"},
        {1.5f, "1.5"},
        {16777216.0f, "16777216"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FloatText(c.Value), c.Text);
    }
}

// Random bit patterns cover every exponent and both signs.
TEST(ExchangeNumbersTest, EveryFiniteValueReadsBackBitForBit) {
    // The fixed seed makes a failure repeat with the same patterns. Each 64-bit draw is used
    // twice: its low 32 bits as a float, and all 64 bits as a double.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        const auto single = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (std::isfinite(single)) {
            const std::string text = FloatText(single);
            // Bit patterns are compared, so negative zero and every subnormal must come back with
            // identical bits.
            ASSERT_EQ(std::bit_cast<uint32_t>(ReadBack<float>(text)), std::bit_cast<uint32_t>(single)) << text;
        }
        const auto number = std::bit_cast<double>(bits);
        // Doubles are compared by value. Each text must also hold no comma, so a decimal comma
        // cannot slip into cell text.
        if (std::isfinite(number) && number != 0) {
            const std::string text = CellNumberText(number);
            ASSERT_EQ(ReadBack<double>(text), number) << text;
            ASSERT_EQ(text.find(','), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace zebtest::formats
