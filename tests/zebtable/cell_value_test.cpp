// Cell texts as typed values: numbers where the field is a number, the same
// value whether read from the text or from the cell's 32 bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "cells/CellNumbers.h"
#include "cells/CellReader.h"
#include "cells/CellValue.h"
#include "cells/ExactFloat.h"
#include "cells/InputRules.h"

using namespace zebtable;

// Text and bits must give the same number. 0xFFFFF800 read as signed is -2048, as ATK's write
// gives; read as unsigned, 0xFFFFFFFF stays 4294967295 rather than -1.
TEST(CellValueTest, IntegersAsNumbersUnsignedShownUnsigned) {
    const CellValue minus = ValueOfCellText(FieldKind::Signed, "-2048");
    EXPECT_EQ(minus.What, CellValue::Type::Signed);
    EXPECT_EQ(minus.Signed, -2048);
    const CellValue large = ValueOfCellText(FieldKind::Unsigned, "4294967295");
    EXPECT_EQ(large.What, CellValue::Type::Unsigned);
    EXPECT_EQ(large.Unsigned, 4294967295u);
    EXPECT_EQ(ValueOfCellBits(FieldKind::Unsigned, 0xFFFFFFFFu).Unsigned, 4294967295u);
    EXPECT_EQ(ValueOfCellBits(FieldKind::Signed, 0xFFFFF800u).Signed, -2048);
}

TEST(CellValueTest, AFloatIsTheSingleTheFieldHolds) {
    // FloatText must give text that parses back to exactly the stored single, and reading the
    // single's bits must give the same double.
    for (const float single : {1.1f, 0.1f, -3.75e-7f, 123456.789f, 3.4e38f}) {
        const std::string text = FloatText(single, ".");
        const CellValue fromText = ValueOfCellText(FieldKind::Float, text);
        ASSERT_EQ(fromText.What, CellValue::Type::Float) << text;
        EXPECT_EQ(fromText.Float, static_cast<double>(single)) << text;
        EXPECT_EQ(ValueOfCellBits(FieldKind::Float, std::bit_cast<uint32_t>(single)).Float, fromText.Float);
    }
    EXPECT_TRUE(std::isinf(ValueOfCellText(FieldKind::Float, "-INF").Float));
    EXPECT_TRUE(std::isnan(ValueOfCellText(FieldKind::Float, "NAN").Float));
}

// A string field keeps "$0102" as text rather than parsing it as hex. Text that does not parse as
// a whole number, and empty text, also come back as Text.
TEST(CellValueTest, StringsAndTextsThatAreNoNumberStayText) {
    const CellValue hex = ValueOfCellText(FieldKind::Text, "$0102");
    EXPECT_EQ(hex.What, CellValue::Type::Text);
    EXPECT_EQ(hex.Text, "$0102");
    EXPECT_EQ(ValueOfCellText(FieldKind::Unsigned, "12x").What, CellValue::Type::Text);
    EXPECT_EQ(ValueOfCellText(FieldKind::Signed, "").What, CellValue::Type::Text);
}

namespace {

// Comparing bit patterns lets NaNs and -0 be checked exactly, which comparing the doubles
// themselves would not do.
uint64_t DoubleBits(double Value) { return std::bit_cast<uint64_t>(Value); }

// Single bit patterns, NaNs among them, each of which must come back unchanged from WidenFloat and
// NarrowToFloat and must read the same from text and from bits.
constexpr uint32_t SinglePatterns[] = {0x00000000u, 0x80000000u, 0x7FC00000u, 0x7FC00001u, 0xFFC00000u,
                                       0x7F800001u, 0xFFFFFFFFu, 0x7F800000u, 0xFF800000u, 0x7F7FFFFFu,
                                       0x00000001u, 0x807FFFFFu, 0x3FC00000u};

}  // namespace

TEST(CellValueTest, FloatsWidenAndNarrowWithEveryBit) {
    for (const uint32_t bits : SinglePatterns) {
        const double wide = WidenFloat(bits);
        EXPECT_EQ(NarrowToFloat(wide), bits) << std::hex << bits;
        if (!std::isnan(std::bit_cast<float>(bits))) {
            EXPECT_EQ(DoubleBits(wide), DoubleBits(static_cast<double>(std::bit_cast<float>(bits))));
        } else {
            // Sign, exponent, and the payload at the top of the mantissa.
            const uint64_t expected =
                uint64_t{bits >> 31} << 63 | uint64_t{0x7FF} << 52 | uint64_t{bits & 0x7FFFFF} << 29;
            // A single's 23-bit mantissa is shifted up 29 bits to fill the top of a double's 52.
            // For 0x7FC00001 that is 0x400001 << 29 under exponent 0x7FF.
            EXPECT_EQ(DoubleBits(wide), expected) << std::hex << bits;
        }
        char exact[MaxNumberText];
        // FormatExactFloat returns the number of characters it wrote into exact.
        const std::string_view text(exact, FormatExactFloat(bits, 32, ".", exact));
        EXPECT_EQ(DoubleBits(ValueOfCellText(FieldKind::Float, text).Float), DoubleBits(wide)) << text;
        EXPECT_EQ(DoubleBits(ValueOfCellBits(FieldKind::Float, bits).Float), DoubleBits(wide)) << text;
    }
    // A NaN payload only in the bits a single lacks leaves the quiet NaN.
    EXPECT_EQ(NarrowToFloat(std::bit_cast<double>(uint64_t{0xFFF0000000000001u})), 0xFFC00000u);
}

TEST(CellValueTest, ExactFloatInputWritesTheNearestSingle) {
    FieldInfo field;
    field.Kind = FieldKind::Float;
    // Fields narrower than, equal to and wider than a single are each tried with every pattern.
    for (const uint32_t count : {16u, 32u, 40u}) {
        field.BitCount = count;
        for (const uint32_t bits : SinglePatterns) {
            const std::string text = ExactFloatInput(WidenFloat(bits), count);
            const CellInput input = ParseCellInput(field, text, ".");
            // A pattern with any bit at or above count cannot fit the field. In 16 bits,
            // 0x3FC00000 >> 16 is 0x3FC0, so it is refused, while 0x00000001 is accepted.
            if (count < 32 && bits >> count != 0) {
                EXPECT_EQ(input.State, CellInput::Refused) << text;
                continue;
            }
            ASSERT_EQ(input.State, CellInput::Accepted) << text;
            EXPECT_EQ(static_cast<uint64_t>(input.IntegerArgument), bits) << text;
        }
    }
    field.BitCount = 32;
    // The hex form is zero-padded to the field's width: 8 digits for 32 bits and 10 digits for 40.
    EXPECT_EQ(ExactFloatInput(-0.0, 32), "$80000000");
    EXPECT_EQ(ExactFloatInput(-0.0, 40), "$0080000000");
    // A double with no exact single is written as its nearest single, the same one
    // static_cast<float> gives.
    EXPECT_EQ(ParseCellInput(field, ExactFloatInput(1.0 / 3, 32), ".").IntegerArgument,
              std::bit_cast<uint32_t>(static_cast<float>(1.0 / 3)));
    EXPECT_EQ(ParseCellInput(field, ExactFloatInput(1e39, 32), ".").State, CellInput::Refused);
}
