// Cell texts as typed values: numbers where the field is a number, the same
// value whether read from the text or from the cell's 32 bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "cells/CellNumbers.h"
#include "cells/CellReader.h"
#include "cells/CellValue.h"

using namespace zebtable;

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

TEST(CellValueTest, StringsAndTextsThatAreNoNumberStayText) {
    const CellValue hex = ValueOfCellText(FieldKind::Text, "$0102");
    EXPECT_EQ(hex.What, CellValue::Type::Text);
    EXPECT_EQ(hex.Text, "$0102");
    EXPECT_EQ(ValueOfCellText(FieldKind::Unsigned, "12x").What, CellValue::Type::Text);
    EXPECT_EQ(ValueOfCellText(FieldKind::Signed, "").What, CellValue::Type::Text);
}
