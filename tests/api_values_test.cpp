// The six value calls: their checks, the read-back results of the setters,
// and the copy limits of the string getter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "api_helpers.h"

using namespace zebtest;

namespace {

// Fields of every kind in four-byte-aligned places of a 16-byte record.
DatabaseSpec ValuesSample(bool Crc) {
    // Each field entry gives a kind, a name, a bit offset and a bit count. STR's offset of 96 bits
    // is byte 12, where the texts below are copied. U4, S2 and S1 share the first byte: bits 0 to
    // 3, 4 and 5, and 6.
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec t;
    t.Name = "VAL";
    t.RecordSize = 16;
    t.Fields = {
        {3, "U4", 0, 4},    {3, "U8", 8, 8},    {2, "S8", 16, 8}, {3, "U32", 32, 32},
        {4, "F32", 64, 32}, {0, "STR", 96, 32}, {2, "S2", 4, 2},  {2, "S1", 6, 1},
    };
    Bytes r0 = Record(16);
    // U8 holds 200 in record 0, which the getters read back as the integer 200, the float 200.0
    // and the text "200".
    SetBits(r0, 8, 8, 200);
    // Only the top bit of U32 is set, so the 32-bit integer getter returns INT32_MIN.
    SetBits(r0, 32, 32, 0x80000000u);
    // GettersReturnEachForm reads this pattern back as 1.5f.
    // SettersReportWhetherTheFieldReadsBackTheValue expects the same pattern after storing 1.5f.
    SetBits(r0, 64, 32, 0x3FC00000u);
    // All four bytes of STR are filled with no zero byte, so its text is "ABCD" whole.
    std::memcpy(&r0[12], "ABCD", 4);
    SetBits(r0, 4, 2, 3);  // S2 holds -1
    Bytes r1 = Record(16);
    // Record 1's F32 holds 1234.0f, which the string getter prints as "1.23E003".
    SetBits(r1, 64, 32, std::bit_cast<uint32_t>(1234.0f));
    // The text "2.5" serves the locale test, which reads it as a float.
    std::memcpy(&r1[12], "2.5", 3);
    Bytes r2 = Record(16);
    std::memcpy(&r2[12], "12", 2);
    // Record 2 is deleted, yet the getters read it and the setters write it like any other record.
    MarkDeleted(r2);
    t.Records = {r0, r1, r2};
    spec.Tables = {t};
    return spec;
}

// Each test builds and opens a fresh file, so one test's writes never reach another. The parameter
// chooses a CRC or a byte-sum image. The members are initialised in declaration order: the
// directory, then the path written into it, then the handle.
class ValueCalls : public ::testing::TestWithParam<bool> {
  protected:
    TempDir dir;
    std::string path = dir.Write("values.db", BuildImage(ValuesSample(GetParam())));
    OpenFile db{path};
};
INSTANTIATE_TEST_SUITE_P(Layouts, ValueCalls, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

TEST_P(ValueCalls, GettersReturnEachForm) {
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "VAL", "U8", 0), 200);
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "VAL", "U32", 0), INT32_MIN);
    EXPECT_EQ(ZEBFieldGetValueAsFloat(db, "VAL", "F32", 0), 1.5f);
    EXPECT_EQ(ZEBFieldGetValueAsFloat(db, "VAL", "U8", 0), 200.0f);
    EXPECT_EQ(GetString(db, "VAL", "STR", 0), "ABCD");
    EXPECT_EQ(GetString(db, "VAL", "U8", 0), "200");
    EXPECT_EQ(GetString(db, "VAL", "F32", 1), "1.23E003");
    EXPECT_EQ(GetString(db, "VAL", "STR", 2), "12") << "a deleted record reads like any other";
}

// S2 holds -1, whose text "-1" needs two characters, but two bits allow only one, leaving "-". One
// bit allows none, so S1 reads "".
TEST_P(ValueCalls, TheStringGetterCopiesAtMostBitCountMinusOneCharacters) {
    EXPECT_EQ(GetString(db, "VAL", "S2", 0), "-") << "two bits holding -1";
    EXPECT_EQ(GetString(db, "VAL", "S1", 0), "");
    EXPECT_EQ(GetString(db, "VAL", "U4", 0), "0");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    char *p = buffer;
    ASSERT_TRUE(ZEBFieldGetValueAsString(db, "VAL", "STR", 0, &p));
    // STR's 32 bits allow up to 31 characters, but its text is four bytes. The getter writes them
    // and a zero byte, five in all, and buffer[5] keeps its '#'.
    EXPECT_EQ(std::string(buffer, 5), std::string("ABCD\0", 5));
    EXPECT_EQ(buffer[5], '#');
    EXPECT_EQ(p, buffer) << "the caller's pointer is left as it was";
}

// A text field may claim any width, but its text lies inside its record: the
// getter writes at most ZEB_MAX_VALUE_TEXT bytes and a zero byte.
TEST(ValueText, NeverHoldsMoreThanARecordWhateverWidthTheFieldClaims) {
    DatabaseSpec spec;
    TableSpec t;
    t.Name = "BIG";
    t.RecordSize = 65535;
    // Both fields claim 0xFFFFFFFF bits. TAIL starts at byte 65000, so its record holds only its
    // last 535 bytes.
    t.Fields = {{ZEB_FT_STRING, "ALL", 0, 0xFFFFFFFFu}, {ZEB_FT_STRING, "TAIL", 8 * 65000, 0xFFFFFFFFu}};
    t.Records = {Bytes(65535, 'x')};
    spec.Tables = {t};
    TempDir dir;
    OpenFile db(dir.Write("big.db", BuildImage(spec)));
    const struct {
        const char *Field;
        size_t Length;
    } cases[] = {{"ALL", ZEB_MAX_VALUE_TEXT}, {"TAIL", 535}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        // The 64 '#' bytes past the limit and its zero byte show any write beyond them.
        std::vector<char> buffer(ZEB_MAX_VALUE_TEXT + 1 + 64, '#');
        char *p = buffer.data();
        ASSERT_TRUE(ZEBFieldGetValueAsString(db, "BIG", c.Field, 0, &p));
        EXPECT_EQ(strnlen(buffer.data(), buffer.size()), c.Length);
        EXPECT_TRUE(std::all_of(buffer.begin() + ZEB_MAX_VALUE_TEXT + 1, buffer.end(), [](char b) { return b == '#'; }))
            << "nothing written past ZEB_MAX_VALUE_TEXT and the zero byte";
    }
}

TEST_P(ValueCalls, FailedChecksReturnTheFailureResult) {
    struct Case {
        int32_t Handle;
        const char *Table, *Field;
        int32_t Record;
    } cases[] = {
        {-1, "VAL", "U8", 0}, {db + 7, "VAL", "U8", 0}, {db, "val", "U8", 0}, {db, nullptr, "U8", 0},
        {db, "VAL", "u8", 0}, {db, "VAL", nullptr, 0},  {db, "VAL", "U8", 3}, {db, "VAL", "U8", -1},
    };
    // One buffer serves every case, so a write by any failing string call would show at the end.
    char buffer[64] = "untouched";
    char *p = buffer;
    for (const Case &c : cases) {
        EXPECT_EQ(ZEBFieldGetValueAsInteger(c.Handle, c.Table, c.Field, c.Record), 0);
        EXPECT_EQ(ZEBFieldGetValueAsFloat(c.Handle, c.Table, c.Field, c.Record), 0.0f);
        EXPECT_FALSE(ZEBFieldGetValueAsString(c.Handle, c.Table, c.Field, c.Record, &p));
        EXPECT_FALSE(ZEBFieldSetValueAsInteger(c.Handle, c.Table, c.Field, c.Record, 1));
        EXPECT_FALSE(ZEBFieldSetValueAsFloat(c.Handle, c.Table, c.Field, c.Record, 1.0f));
        EXPECT_FALSE(ZEBFieldSetValueAsString(c.Handle, c.Table, c.Field, c.Record, "1"));
    }
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "VAL", "U8", 0), 200) << "nothing was written";
}

TEST_P(ValueCalls, SettersReportWhetherTheFieldReadsBackTheValue) {
    struct Case {
        const char *Field;
        int32_t Record;
        int32_t Value;
        bool Result;
        int32_t Stored;
    } integers[] = {
        {"U4", 0, 20, false, 4},  {"U4", 0, 7, true, 7},     {"S8", 0, -1, true, -1}, {"U32", 0, -1, false, -1},
        {"STR", 2, 12, true, 12}, {"STR", 2, 13, false, 12}, {"S8", 2, 5, true, 5},  // a deleted record is written like
                                                                                     // any other
    };
    for (const Case &c : integers) {
        EXPECT_EQ(ZEBFieldSetValueAsInteger(db, "VAL", c.Field, c.Record, c.Value), c.Result) << c.Field;
        EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "VAL", c.Field, c.Record), c.Stored) << c.Field;
    }

    EXPECT_TRUE(ZEBFieldSetValueAsFloat(db, "VAL", "F32", 1, 1.5f));
    // The integer getter on a float field returns the stored bit pattern itself.
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "VAL", "F32", 1), 0x3FC00000);
    EXPECT_FALSE(ZEBFieldSetValueAsFloat(db, "VAL", "U8", 1, 1.5f));
    // 1.5f does not fit U8, which keeps the pattern's low 8 bits, all zero, and the setter reports
    // false.
    EXPECT_EQ(ZEBFieldGetValueAsInteger(db, "VAL", "U8", 1), 0) << "the low 8 bits of the pattern";

    struct TextCase {
        const char *Field;
        const char *Value;
        bool Result;
        const char *Stored;
    } texts[] = {
        {"STR", "ABCDEF", false, "ABCD"}, {"STR", "AB", true, "AB"}, {"STR", "ab", true, "ab"},
        {"STR", nullptr, true, ""},       {"U8", "0", true, "0"},    {"U8", "00", false, "0"},
    };
    // U8 is zeroed first, so the "0" cases start from a known value.
    ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "VAL", "U8", 0, 0));
    for (const TextCase &c : texts) {
        EXPECT_EQ(ZEBFieldSetValueAsString(db, "VAL", c.Field, 0, c.Value), c.Result) << (c.Value ? c.Value : "null");
        EXPECT_EQ(GetString(db, "VAL", c.Field, 0), c.Stored);
    }
}

TEST_P(ValueCalls, NaNIsStoredExactlyAndReadsBackAsTheSameNaN) {
    const float nan = std::nanf("");
    EXPECT_TRUE(ZEBFieldSetValueAsFloat(db, "VAL", "F32", 0, nan));
    EXPECT_TRUE(std::isnan(ZEBFieldGetValueAsFloat(db, "VAL", "F32", 0)));
    EXPECT_EQ(GetString(db, "VAL", "F32", 0), "NAN");
    // NaN's pattern does not fit 8 bits, so the setter reports false.
    EXPECT_FALSE(ZEBFieldSetValueAsFloat(db, "VAL", "U8", 0, nan)) << "the pattern does not fit 8 bits";
    EXPECT_TRUE(ZEBSave(db));
}

#ifndef _WIN32  // Windows reads the user's regional settings: tests/windows/
// The float conversion of text follows the locale the environment names at
// the time of the call.
TEST_P(ValueCalls, TextReadsAsAFloatWithTheLocalesSeparator) {
    EXPECT_EQ(ZEBFieldGetValueAsFloat(db, "VAL", "STR", 1), 2.5f);
    const char *saved = getenv("LC_ALL");
    const std::string restore = saved ? saved : "";
    // Naming a comma locale makes the next conversions read "2,5" and not "2.5".
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const float withComma = ZEBFieldGetValueAsFloat(db, "VAL", "STR", 1);
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 1, "2,5"));
    const float commaText = ZEBFieldGetValueAsFloat(db, "VAL", "STR", 1);
    // The environment is restored before any assertion can end the test, so later tests convert
    // with the locale they started with.
    if (saved) setenv("LC_ALL", restore.c_str(), 1);
    else unsetenv("LC_ALL");
    // If "2,5" also reads as 0 under the new locale, that locale is not there, and the test cannot
    // tell.
    if (commaText == 0.0f) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(withComma, 0.0f);
    EXPECT_EQ(commaText, 2.5f);
}
#endif

}  // namespace

// The 64-bit calls read and write whole fields of up to 64 bits at any bit
// offset, also where the 32-bit calls see only the low half.
TEST_P(ValueCalls, Int64CallsCarryWholeWideFields) {
    DatabaseSpec spec;
    spec.Crc = GetParam();
    TableSpec t;
    t.Name = "WIDE";
    t.RecordSize = 24;
    // U64 starts at bit 3, S64 right after it and S40 right after S64, all off byte boundaries and
    // touching. A write that spilled into a neighbour would show when that neighbour is read.
    t.Fields = {{3, "U64", 3, 64}, {2, "S64", 67, 64}, {2, "S40", 131, 40}, {0, "STR", 176, 8}};
    t.Records = {Record(24)};
    spec.Tables = {t};
    TempDir wide;
    OpenFile h{wide.Write("wide.db", BuildImage(spec))};
    struct Case {
        const char *Field;
        int64_t Value;
    };
    for (const Case c :
         {Case{"U64", -1}, Case{"U64", INT64_MIN}, Case{"U64", 0x0123456789ABCDEF}, Case{"S64", INT64_MIN},
          Case{"S64", INT64_MAX}, Case{"S40", -(int64_t{1} << 39)}, Case{"S40", (int64_t{1} << 39) - 1}}) {
        EXPECT_TRUE(ZEBFieldSetValueAsInt64(h, "WIDE", c.Field, 0, c.Value)) << c.Field << " " << c.Value;
        EXPECT_EQ(ZEBFieldGetValueAsInt64(h, "WIDE", c.Field, 0), c.Value) << c.Field;
        EXPECT_EQ(ZEBFieldGetValueAsInteger(h, "WIDE", c.Field, 0), static_cast<int32_t>(c.Value)) << "the low 32 bits";
    }
    // The neighbours keep their bits: the last writes stand.
    EXPECT_EQ(ZEBFieldGetValueAsInt64(h, "WIDE", "U64", 0), 0x0123456789ABCDEF);
    EXPECT_EQ(ZEBFieldGetValueAsInt64(h, "WIDE", "S64", 0), INT64_MAX);
    // 2^39 does not fit a signed 40-bit field and is stored as -2^39, so the setter reports false.
    EXPECT_FALSE(ZEBFieldSetValueAsInt64(h, "WIDE", "S40", 0, int64_t{1} << 39)) << "cut to -2^39";
    EXPECT_EQ(ZEBFieldGetValueAsInt64(h, "WIDE", "S40", 0), -(int64_t{1} << 39));
    EXPECT_FALSE(ZEBFieldSetValueAsInt64(h, "WIDE", "STR", 0, 5)) << "a string field takes no number";
    // An unknown field reads as 0 and leaves an error code above zero.
    EXPECT_EQ(ZEBFieldGetValueAsInt64(h, "WIDE", "NONE", 0), 0);
    EXPECT_GT(ZEBGetLastError(nullptr, 0), 0);
    EXPECT_FALSE(ZEBFieldSetValueAsInt64(h, "WIDE", "U64", 1, 1)) << "no record 1";
}
