// What a field holds and how typed text becomes the value written: ranges by
// width and type, hex as the field's bit pattern, strings by bytes, and the
// texts that wait for more keys.
#include <gtest/gtest.h>

#include "cells/InputRules.h"
#include "zebcore.h"

using namespace zebtable;

namespace {

FieldInfo Field(uint16_t Type, uint32_t BitCount) {
    FieldInfo field;
    field.Name = "F";
    field.Type = Type;
    field.BitCount = BitCount;
    field.Kind = KindOfType(Type);
    return field;
}

struct Case {
    const char *Name;
    FieldInfo Field;
    std::string Typed;
    CellInput::Status State;
    std::string CellText = {};  // when accepted
    int64_t Argument = 0;       // integer fields, when accepted
};

}  // namespace

// Each case runs one typed text through ParseCellInput and checks its state, plus the cell text
// and integer argument when accepted; the expected ranges come from the field's width and type
// alone.
TEST(InputRules, IntegersWithinTheFieldsRange) {
    // ZEB_FT_INTEGER is read as unsigned here: the 7-bit lvl field holds 0 to 127. The zero-bit
    // field `none` holds only 0, so even "1" is refused.
    const FieldInfo lvl = Field(ZEB_FT_INTEGER, 7), hp = Field(ZEB_FT_UNSIGNED_INTEGER, 16),
                    elit = Field(ZEB_FT_UNSIGNED_INTEGER, 1), atk = Field(ZEB_FT_SIGNED_INTEGER, 12),
                    u32 = Field(ZEB_FT_UNSIGNED_INTEGER, 32), s8 = Field(ZEB_FT_SIGNED_INTEGER, 8),
                    wide = Field(ZEB_FT_UNSIGNED_INTEGER, 40), wideSigned = Field(ZEB_FT_SIGNED_INTEGER, 40),
                    other = Field(9, 8), none = Field(ZEB_FT_UNSIGNED_INTEGER, 0),
                    u64 = Field(ZEB_FT_UNSIGNED_INTEGER, 64), s64 = Field(ZEB_FT_SIGNED_INTEGER, 64);
    // Worked ranges: 12 signed bits hold -2^11 to 2^11-1, so -2048 to 2047, and both 3000 and
    // -2049 fall outside. Hex is the field's raw pattern: $800 on 12 bits is only the sign bit, so
    // it reads as -2048. A sign before the hex makes it an ordinary number, so "+$FF" is 255 and
    // too big for 8 signed bits. 40 unsigned bits top out at 2^40-1 = 1099511627775.
    const Case cases[] = {
        {"7 bits take 127", lvl, "127", CellInput::Accepted, "127", 127},
        {"7 bits refuse 200", lvl, "200", CellInput::Refused},
        {"16 bits refuse 70000", hp, "70000", CellInput::Refused},
        {"16 bits take 65535", hp, "65535", CellInput::Accepted, "65535", 65535},
        {"1 bit refuses 2", elit, "2", CellInput::Refused},
        {"unsigned refuses negatives", hp, "-1", CellInput::Refused},
        {"12-bit signed refuses 3000", atk, "3000", CellInput::Refused},
        {"12-bit signed takes its lowest", atk, "-2048", CellInput::Accepted, "-2048", -2048},
        {"12-bit signed refuses below", atk, "-2049", CellInput::Refused},
        {"32-bit unsigned takes its largest", u32, "4294967295", CellInput::Accepted, "4294967295", 4294967295},
        {"32-bit unsigned refuses beyond", u32, "4294967296", CellInput::Refused},
        {"hex is the bit pattern of a signed field", s8, "$FF", CellInput::Accepted, "-1", -1},
        {"hex sign bit of a 12-bit field", atk, "$800", CellInput::Accepted, "-2048", -2048},
        {"hex wider than the field", s8, "$1FF", CellInput::Refused},
        {"signed hex is a number", s8, "-$10", CellInput::Accepted, "-16", -16},
        {"signed hex beyond the range", s8, "+$FF", CellInput::Refused},
        {"0x hex", hp, "0x1f", CellInput::Accepted, "31", 31},
        {"wide unsigned takes its largest", wide, "1099511627775", CellInput::Accepted, "1099511627775", 1099511627775},
        {"wide unsigned refuses beyond", wide, "1099511627776", CellInput::Refused},
        {"wide unsigned hex stays positive", wide, "$8000000000", CellInput::Accepted, "549755813888", 549755813888},
        {"wide signed takes negatives", wideSigned, "-5", CellInput::Accepted, "-5", -5},
        {"wide signed takes its lowest", wideSigned, "-549755813888", CellInput::Accepted, "-549755813888",
         -549755813888},
        {"wide signed refuses below", wideSigned, "-549755813889", CellInput::Refused},
        {"wide signed hex sign bit", wideSigned, "$8000000000", CellInput::Accepted, "-549755813888", -549755813888},
        {"64-bit unsigned takes 2^64-1", u64, "18446744073709551615", CellInput::Accepted, "18446744073709551615", -1},
        {"64-bit unsigned hex", u64, "$FFFFFFFFFFFFFFFF", CellInput::Accepted, "18446744073709551615", -1},
        {"64-bit unsigned refuses negatives", u64, "-1", CellInput::Refused},
        {"64-bit signed takes -2^63", s64, "-9223372036854775808", CellInput::Accepted, "-9223372036854775808",
         INT64_MIN},
        {"64-bit signed refuses below", s64, "-9223372036854775809", CellInput::Refused},
        {"64-bit signed refuses 2^63", s64, "9223372036854775808", CellInput::Refused},
        {"64-bit signed hex pattern", s64, "$8000000000000000", CellInput::Accepted, "-9223372036854775808", INT64_MIN},
        {"hex wider than 64 bits", u64, "$10000000000000000", CellInput::Refused},
        {"other type codes are unsigned", other, "255", CellInput::Accepted, "255", 255},
        {"a field of no bits holds 0 only", none, "1", CellInput::Refused},
        {"not a number", hp, "12a", CellInput::Refused},
        {"huge", hp, "99999999999999999999999", CellInput::Refused},
        {"a sign waits", atk, "-", CellInput::Unfinished},
        {"a hex prefix waits", hp, "0x", CellInput::Unfinished},
        {"a dollar waits", hp, "$", CellInput::Unfinished},
        {"empty", hp, "", CellInput::Empty},
    };
    // SCOPED_TRACE tags every failure with the case's name, since all cases share one test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The third argument is the decimal separator; the float test shows its effect with ",".
        const CellInput input = ParseCellInput(c.Field, c.Typed, ".");
        // ASSERT stops this case on a wrong state, so later checks never read fields that only an
        // accepted input fills. The reason is streamed to show why.
        ASSERT_EQ(input.State, c.State) << input.Reason;
        if (c.State == CellInput::Refused) {
            // A refusal must always say why, since the grid has that text to show.
            EXPECT_FALSE(input.Reason.empty());
        }
        // Unfinished and Empty inputs write nothing, so only accepted ones have a text and
        // argument to compare.
        if (c.State != CellInput::Accepted) continue;
        EXPECT_EQ(input.CellText, c.CellText);
        // IntegerArgument is an int64_t holding the written bits. That is why 2^64-1 in a 64-bit
        // unsigned field is expected as -1.
        EXPECT_EQ(input.IntegerArgument, c.Argument);
    }
}

TEST(InputRules, FloatsNeedThirtyTwoBits) {
    // A 31-bit field lacks the single's sign bit, so it holds only non-negative values. A 40-bit
    // field is expected to take a single's pattern in its low 32 bits.
    const FieldInfo f32 = Field(ZEB_FT_FLOAT, 32), narrow = Field(ZEB_FT_FLOAT, 31), wide = Field(ZEB_FT_FLOAT, 40);
    // 1e39 is beyond the largest single, about 3.4028235E38, and 3.4028236E38 rounds up to
    // infinity, so both are refused. $80000000 is -0 and shows as "0". On the 31-bit field the
    // same pattern needs bit 31, which the field lacks, so it is refused.
    const Case cases[] = {
        {"rounded to single precision", f32, "1.1", CellInput::Accepted, "1.10000002384186"},
        {"exponent", f32, "-2.5E3", CellInput::Accepted, "-2500"},
        {"narrow fields hold the numbers whose bits fit", narrow, "1", CellInput::Accepted, "1"},
        {"but no negative ones", narrow, "-1", CellInput::Refused},
        {"wide fields hold one", wide, "0.5", CellInput::Accepted, "0.5"},
        {"beyond single precision", f32, "1e39", CellInput::Refused},
        {"the largest single's 15 digits", f32, "3.40282346638529E38", CellInput::Accepted, "3.40282346638529E38"},
        {"and its negative", f32, "-3.40282346638529E38", CellInput::Accepted, "-3.40282346638529E38"},
        {"rounds to infinity", f32, "3.4028236E38", CellInput::Refused},
        {"the words the grid shows", f32, "NAN", CellInput::Accepted, "NAN"},
        {"infinity", f32, "INF", CellInput::Accepted, "INF"},
        {"negative infinity", f32, "-inf", CellInput::Accepted, "-INF"},
        {"no negative infinity in narrow fields", narrow, "-INF", CellInput::Refused},
        {"the exact form of -0", f32, "$80000000", CellInput::Accepted, "0"},
        {"a NaN's payload", f32, "$7FC00001", CellInput::Accepted, "NAN"},
        {"a narrow field's pattern", narrow, "$3FFFFFFF", CellInput::Accepted, "1.99999988079071"},
        {"a wide field's pattern", wide, "$FF3FC00000", CellInput::Accepted, "1.5"},
        {"a pattern wider than the field", narrow, "$80000000", CellInput::Refused},
        {"a dollar waits", f32, "$", CellInput::Unfinished},
        {"a pattern of no hex", f32, "$G", CellInput::Refused},
        {"ends in the separator", f32, "3.", CellInput::Unfinished},
        {"ends in the exponent mark", f32, "3e", CellInput::Unfinished},
        {"ends in the separator, narrow", narrow, "3.", CellInput::Unfinished},
        {"letters", f32, "3x", CellInput::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Only states and cell texts are compared in the loop; the written bits are checked after
        // it.
        const CellInput input = ParseCellInput(c.Field, c.Typed, ".");
        ASSERT_EQ(input.State, c.State) << input.Reason;
        if (c.State == CellInput::Accepted) {
            EXPECT_EQ(input.CellText, c.CellText);
        }
    }
    // The exact forms write the very bits.
    EXPECT_EQ(ParseCellInput(f32, "$80000000", ".").IntegerArgument, 0x80000000);
    // A NaN typed as hex keeps its payload bit rather than becoming the canonical NaN.
    EXPECT_EQ(ParseCellInput(f32, "$7FC00001", ".").IntegerArgument, 0x7FC00001);
    // The word NAN writes the quiet NaN pattern 0x7FC00000.
    EXPECT_EQ(ParseCellInput(f32, "NAN", ".").IntegerArgument, 0x7FC00000);
    // The 15-digit text of the largest single maps back to exactly 0x7F7FFFFF, so a shown value
    // typed back writes the same bits.
    EXPECT_EQ(ParseCellInput(f32, "3.40282346638529E38", ".").IntegerArgument, 0x7F7FFFFF);
    // The wide field keeps its high byte FF; the low 32 bits 0x3FC00000 are the single 1.5 that
    // the cell shows.
    EXPECT_EQ(ParseCellInput(wide, "$FF3FC00000", ".").IntegerArgument, 0xFF3FC00000);
    // With "," as separator the comma is parsed and kept in the shown text.
    EXPECT_EQ(ParseCellInput(f32, "1,5", ",").CellText, "1,5");
}

// Strings are checked by the bytes written, not by the characters typed: UTF-8 input is stored as
// one Latin-1 byte per character.
TEST(InputRules, StringsByTheirBytes) {
    // 64 bits give 8 bytes. The 4-bit field is expected to hold one character, the 1-bit field
    // none.
    const FieldInfo name = Field(ZEB_FT_STRING, 64), oneByte = Field(ZEB_FT_STRING, 4),
                    oneBit = Field(ZEB_FT_STRING, 1);
    // Bytes is what is written to the field and CellText is how the grid shows it. Hex is shown
    // where the bytes hold a control character or a leading "$", so the shown text never reads
    // back as different bytes.
    struct StringCase {
        const char *Name;
        FieldInfo Field;
        std::string Typed;
        CellInput::Status State;
        std::string Bytes = {}, CellText = {};
    } cases[] = {
        {"eight characters fit", name, "ZebraLon", CellInput::Accepted, "ZebraLon", "ZebraLon"},
        {"more than the field's bytes", name, "ZebraLongName", CellInput::Refused},
        {"Latin-1 characters are one byte", name, "Caf\xC3\xA9", CellInput::Accepted, "Caf\xE9", "Caf\xC3\xA9"},
        {"no 8-bit form", name, "\xE2\x82\xAC", CellInput::Refused},
        {"hex bytes", name, "$41", CellInput::Accepted, "A", "A"},
        {"hex of a control character shows as hex", name, "$411F", CellInput::Accepted, "A\x1F", "$411F"},
        {"hex of a dollar shows as hex", name, "$24", CellInput::Accepted, "$", "$24"},
        {"trailing zero bytes are padding", name, "$4100", CellInput::Accepted, "A", "A"},
        {"bytes after a zero are lost", name, "$410042", CellInput::Refused},
        {"$00 clears", name, "$00", CellInput::Accepted, "", ""},
        {"not hex", name, "$US", CellInput::Refused},
        {"odd digits wait", name, "$4", CellInput::Unfinished},
        {"too many hex bytes", name, "$414141414141414141", CellInput::Refused},
        {"a field of four bits holds one byte", oneByte, "X", CellInput::Accepted, "X", "X"},
        {"and no second", oneByte, "XY", CellInput::Refused},
        {"a field of one bit shows no character", oneBit, "X", CellInput::Refused},
        {"typed control characters", name, "a\tb", CellInput::Accepted, "a\tb", "$610962"},
        {"empty writes nothing", name, "", CellInput::Empty},
    };
    for (const StringCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const CellInput input = ParseCellInput(c.Field, c.Typed, ".");
        ASSERT_EQ(input.State, c.State) << input.Reason;
        // Only accepted strings produce bytes and a shown text to compare.
        if (c.State != CellInput::Accepted) continue;
        EXPECT_EQ(input.Bytes, c.Bytes);
        EXPECT_EQ(input.CellText, c.CellText);
    }
}

// DescribeRange gives the same wording the refusal reason uses, e.g. 7 unsigned bits are "0 to
// 127".
TEST(InputRules, RangesAreDescribed) {
    EXPECT_EQ(DescribeRange(Field(ZEB_FT_SIGNED_INTEGER, 12)), "-2048 to 2047");
    EXPECT_EQ(DescribeRange(Field(ZEB_FT_INTEGER, 7)), "0 to 127");
    EXPECT_EQ(DescribeRange(Field(ZEB_FT_STRING, 64)), "up to 8 characters");
    EXPECT_EQ(DescribeRange(Field(ZEB_FT_FLOAT, 32)), "a single-precision number");
    // The out-of-range reason embeds DescribeRange's text after a fixed prefix.
    EXPECT_EQ(ParseCellInput(Field(ZEB_FT_INTEGER, 7), "200", ".").Reason, "out of range: the field holds 0 to 127");
}
