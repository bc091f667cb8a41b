// The texts cells show and take: the "$"-hex form of strings, 8-bit text in
// UTF-8, numbers as cells show them and typed numbers with their unfinished
// states.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>

#include "cells/CellNumbers.h"
#include "core/HexText.h"
#include "core/Latin1.h"

using namespace zebtable;

// The expected texts show that StringCellText passes the bytes through when each one is printable
// and the first is not "$". Bytes 0x80 to 0xFF become their two-byte UTF-8 forms. Any other text
// becomes "$" followed by two uppercase hex digits per byte, so "\x01AB" gives 01, 41 and 42 after
// the "$".
TEST(StringCellText, PlainWhenEveryByteStandsForItselfHexOtherwise) {
    struct Case {
        std::string Bytes, Shown;
    } cases[] = {
        {"Knight 7", "Knight 7"},
        {"", ""},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // Latin-1 bytes as UTF-8 characters
        {"\x01"
         "AB",
         "$014142"},  // a control byte turns every byte to hex
        {"a\tb", "$610962"},
        {"$12", "$243132"},  // typed back, a leading $ would be read as hex
        {"A$", "A$"},
        {" ", " "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(StringCellText(c.Bytes), c.Shown);
    }
}

// An even count of hex digits after "$", in either case, decodes with one byte per pair, and
// "$0041" keeps the zero byte. An odd count is Unfinished, because the next keystroke may complete
// it. Any other character, a trailing blank included, makes the text NotHex.
TEST(HexInput, PairsOfDigitsAreBytesAnOddCountWaits) {
    struct Case {
        std::string Typed;
        HexInput::Status State;
        std::string Bytes;
    } cases[] = {
        {"$", HexInput::Unfinished, ""},    {"$4", HexInput::Unfinished, ""},
        {"$41", HexInput::Decoded, "A"},    {"$414", HexInput::Unfinished, ""},
        {"$6a6B", HexInput::Decoded, "jk"}, {"$0041", HexInput::Decoded, std::string("\0A", 2)},
        {"$4G", HexInput::NotHex, ""},      {"$41 ", HexInput::NotHex, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        const HexInput input = DecodeHexInput(c.Typed);
        EXPECT_EQ(input.State, c.State);
        EXPECT_EQ(input.Bytes, c.Bytes);
    }
}

// Bytes 1 to 255 must come back unchanged through Latin1ToUtf8 and then Utf8ToLatin1. Utf8ToLatin1
// gives nullopt for a character above U+00FF, for a lead byte with nothing after it, and for a
// lead byte followed by a byte that cannot continue it, such as 0x28.
TEST(Latin1, EveryByteHasOneTextAndBack) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(all)), all);
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), std::nullopt);  // the euro sign has no byte
    EXPECT_EQ(Utf8ToLatin1("\xC3"), std::nullopt);          // a cut sequence
    EXPECT_EQ(Utf8ToLatin1("\xC3\x28"), std::nullopt);
}

// FloatText shows the float's exact value to 15 significant digits, which is why 1.1f reads
// "1.10000002384186". The given separator replaces the point. Exponents carry no plus sign and no
// leading zeros. Negative zero shows as "0". 16777217.0f shows 16777216 because a float cannot
// hold 2^24+1.
TEST(FloatText, FifteenDigitsInTheGeneralFormat) {
    struct Case {
        float Value;
        std::string Separator, Shown;
    } cases[] = {
        {1.1f, ".", "1.10000002384186"},
        {-0.1f, ",", "-0,100000001490116"},
        {100.0f, ".", "100"},
        {16777217.0f, ".", "16777216"},
        {1e15f, ".", "999999986991104"},
        {1e16f, ".", "1.00000002725642E16"},
        {1e-4f, ".", "9.99999974737875E-5"},
        {std::numeric_limits<float>::max(), ".", "3.40282346638529E38"},
        {std::numeric_limits<float>::denorm_min(), ",", "1,40129846432482E-45"},
        {-0.0f, ".", "0"},
        {-std::numeric_limits<float>::infinity(), ".", "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), ".", "NAN"},
        {0.5f, "\xD9\xAB",
         "0\xD9\xAB"
         "5"},  // a separator of two bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Shown);
        EXPECT_EQ(FloatText(c.Value, c.Separator), c.Shown);
    }
}

// Empty text is Empty. A sign, a hex prefix ("$", "x", "X", "0x") or blanks with no digits yet are
// Unfinished, and the flags record what has been typed so far. Blanks may surround the digits but
// may not split them or follow a lone sign. Points and exponents are Invalid.
TEST(IntegerInput, SignsPrefixesAndBlanksWaitForDigits) {
    struct Case {
        std::string Typed;
        IntegerInput::Status State;
        bool Negative = false, Hex = false;
        uint64_t Magnitude = 0;
    } cases[] = {
        {"", IntegerInput::Empty},
        {"-", IntegerInput::Unfinished, true},
        {"+", IntegerInput::Unfinished},
        {"  ", IntegerInput::Unfinished},
        {"$", IntegerInput::Unfinished, false, true},
        {"x", IntegerInput::Unfinished, false, true},
        {"0x", IntegerInput::Unfinished, false, true},
        {"-$", IntegerInput::Unfinished, true, true},
        {"- ", IntegerInput::Invalid, true},
        {"0", IntegerInput::Number},
        {"42", IntegerInput::Number, false, false, 42},
        {" 12 ", IntegerInput::Number, false, false, 12},
        {"-5", IntegerInput::Number, true, false, 5},
        {"$FF", IntegerInput::Number, false, true, 255},
        {"X1F", IntegerInput::Number, false, true, 31},
        {"0x10", IntegerInput::Number, false, true, 16},
        {"12a", IntegerInput::Invalid},
        {"1 2", IntegerInput::Invalid},
        {"1.0", IntegerInput::Invalid},
        {"1e3", IntegerInput::Invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.Typed + "'");
        const IntegerInput input = ParseIntegerInput(c.Typed);
        EXPECT_EQ(input.State, c.State);
        // For Invalid cases only the state is compared, and the flags and magnitude go unchecked.
        if (c.State == IntegerInput::Invalid) continue;
        EXPECT_EQ(input.Negative, c.Negative);
        EXPECT_EQ(input.Hex, c.Hex);
        EXPECT_EQ(input.Magnitude, c.Magnitude);
    }
    // 18446744073709551615 is 2^64−1, the largest uint64_t, so it still fits, while 23 nines go
    // past it and set TooLarge.
    EXPECT_TRUE(ParseIntegerInput("99999999999999999999999").TooLarge);
    EXPECT_FALSE(ParseIntegerInput("18446744073709551615").TooLarge);
}

// A lone sign, a lone separator, a trailing separator, a trailing "e" or a trailing "E-" are
// Unfinished. A point is Invalid when the separator is ",". A blank after an unfinished "1." is
// Invalid, while blanks around a complete number are allowed. An exponent past the double range
// gives infinity as a Number.
TEST(FloatInput, TheSeparatorAndExponentMarksWaitForDigits) {
    struct Case {
        std::string Typed, Separator;
        FloatInput::Status State;
        double Value = 0;
    } cases[] = {
        {"", ".", FloatInput::Empty},
        {"-", ".", FloatInput::Unfinished},
        {".", ".", FloatInput::Unfinished},
        {"1.", ".", FloatInput::Unfinished},
        {"1,", ",", FloatInput::Unfinished},
        {"1e", ".", FloatInput::Unfinished},
        {"1E-", ".", FloatInput::Unfinished},
        {"1.5", ".", FloatInput::Number, 1.5},
        {"1,5", ",", FloatInput::Number, 1.5},
        {"1.5", ",", FloatInput::Invalid},
        {".5", ".", FloatInput::Number, 0.5},
        {" -2.5e3 ", ".", FloatInput::Number, -2500},
        {"1. ", ".", FloatInput::Invalid},
        {"1.2.3", ".", FloatInput::Invalid},
        {"abc", ".", FloatInput::Invalid},
        {"e5", ".", FloatInput::Invalid},
        {"1e999", ".", FloatInput::Number, std::numeric_limits<double>::infinity()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.Typed + "'");
        const FloatInput input = ParseFloatInput(c.Typed, c.Separator);
        EXPECT_EQ(input.State, c.State);
        // Value is compared only for Number states.
        if (c.State == FloatInput::Number) {
            EXPECT_EQ(input.Value, c.Value);
        }
    }
}

// CellNumber reads the texts that cells show back as doubles for ordering, using the given
// separator and the INF word. It gives nullopt for "$" hex text and for empty text.
TEST(CellNumber, ReadsWhatCellsShowForOrdering) {
    EXPECT_EQ(CellNumber("-12", "."), -12.0);
    EXPECT_EQ(CellNumber("4294967295", "."), 4294967295.0);
    EXPECT_EQ(CellNumber("1,5E20", ","), 1.5e20);
    EXPECT_EQ(CellNumber("INF", "."), std::numeric_limits<double>::infinity());
    EXPECT_EQ(CellNumber("$41", "."), std::nullopt);
    EXPECT_EQ(CellNumber("", "."), std::nullopt);
}

// The cell text of a float is "%.15g" of its value, whatever way it is
// computed: checked against the C library's formatting over floats of every
// magnitude.
TEST(FloatText, AgreesWithTheCLibraryOnFloatsOfEveryMagnitude) {
    // The reference text is snprintf's "%.15G" with the exponent rewritten into the grid's form:
    // "1E-05" becomes "1E-5" and "E+38" becomes "E38".
    const auto expected = [](float Value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15G", static_cast<double>(Value));
        // The C library writes the exponent with a sign and two digits at least.
        std::string result(text);
        const size_t e = result.find('E');
        if (e == std::string::npos) return result;
        std::string exponent = result.substr(e + 1);
        const bool negative = exponent[0] == '-';
        // This drops the sign character. The loop then strips leading zeros and keeps at least one
        // digit.
        exponent.erase(0, 1);
        while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
        return result.substr(0, e + 1) + (negative ? "-" : "") + exponent;
    };
    uint32_t checked = 0;
    // The loop steps through positive finite bit patterns, starting at the smallest denormal and
    // stopping below 0x7F800000 (infinity), and tries each with both signs. That is about
    // 2139095040 / 2011 ≈ 1.06 million patterns, twice over, which is what the final count check
    // relies on.
    for (uint64_t bits = 1; bits < 0x7F800000u; bits += 2011) {  // a spread of positive floats
        for (const uint32_t sign : {0u, 0x80000000u}) {
            const float value = std::bit_cast<float>(static_cast<uint32_t>(bits) | sign);
            // ASSERT ends the test at the first mismatch instead of reporting up to millions of
            // failures.
            ASSERT_EQ(FloatText(value, "."), expected(value)) << "bits " << std::hex << (bits | sign);
            ++checked;
        }
    }
    // These values lie near where "%G" switches between plain and exponent forms and near 2^24,
    // where the stride above may have stepped over them.
    for (const float value : {1e15f, 1e14f, 999999999999999.0f, 1e-4f, 1e-5f, 0.1f, 1.1f, 123456.7f, 16777216.0f})
        EXPECT_EQ(FloatText(value, "."), expected(value)) << value;
    EXPECT_GT(checked, 2000000u);
}
