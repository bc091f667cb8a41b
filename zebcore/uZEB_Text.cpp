/*
 * Converts between text and numbers. TextToInteger reads a leading decimal or hex integer and
 * stops at the first character it cannot use. TextToFloat accepts only a text that is wholly a
 * number: it rewrites the text into from_chars' form, mapping the caller's separator to '.', and
 * yields 0 for anything else. FormatFloatGeneral3 writes three significant digits, in plain
 * notation for decimal exponents -3..3 and in E notation with a signed exponent of at least three
 * digits otherwise.
 */
#include "uZEB_Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zeb {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int64_t TextToInteger(std::string_view Text) {
    size_t i = 0;
    while (i < Text.size() && Text[i] == ' ') ++i;
    bool negative = false;
    // The sign comes before any hex prefix, so "-$1F" and "-0x1F" both give -31.
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';

    // Hex is marked by '$', a bare 'x' or 'X', or "0x"/"0X"; a "0" with nothing after it stays
    // decimal.
    unsigned base = 10;
    if (i < Text.size() && Text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < Text.size() && (Text[i] == 'x' || Text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }

    // The magnitude may reach 2^63 only for a negative value.
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; i < Text.size(); ++i) {
        int digit = base == 16 ? HexDigit(Text[i]) : (Text[i] >= '0' && Text[i] <= '9' ? Text[i] - '0' : -1);
        if (digit < 0) break;
        // A digit that would take the magnitude past limit ends the number and keeps the value
        // read so far. "9223372036854775808" gives 922337203685477580, while with a '-' the last
        // digit fits and the result is the lowest int64_t.
        if (magnitude > (limit - static_cast<uint64_t>(digit)) / base) break;
        magnitude = magnitude * base + static_cast<uint64_t>(digit);
    }
    // Negating in unsigned arithmetic lets a magnitude of 2^63 come out as the lowest value
    // without signed overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

float TextToFloat(std::string_view Text, char DecimalSeparator) {
    size_t i = 0, end = Text.size();
    while (i < end && Text[i] == ' ') ++i;
    while (end > i && Text[end - 1] == ' ') --end;

    // Rewrite the number in the form from_chars reads, checking its shape:
    // in a buffer on the stack, on the heap only for texts longer than any
    // number needs.
    char small[256];
    std::string large;
    char *canonical = small;
    // Each character written to canonical consumes one from the trimmed text, and a '+' consumes
    // one and writes none, so end - i bytes always suffice.
    if (end - i > sizeof small) {
        large.resize(end - i);
        canonical = large.data();
    }
    size_t length = 0;
    if (i < end && (Text[i] == '-' || Text[i] == '+')) {
        if (Text[i] == '-') canonical[length++] = '-';
        ++i;
    }
    bool digits = false, separator = false;
    for (; i < end; ++i) {
        const char c = Text[i];
        if (c >= '0' && c <= '9') {
            canonical[length++] = c;
            digits = true;
        } else if (c == DecimalSeparator && !separator) {
            canonical[length++] = '.';
            separator = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0f;
    bool tiny = false;  // a negative exponent
    if (i < end && (Text[i] == 'e' || Text[i] == 'E')) {
        canonical[length++] = 'e';
        ++i;
        if (i < end && (Text[i] == '-' || Text[i] == '+')) {
            tiny = Text[i] == '-';
            canonical[length++] = Text[i++];
        }
        bool exponentDigits = false;
        for (; i < end && Text[i] >= '0' && Text[i] <= '9'; ++i) {
            canonical[length++] = Text[i];
            exponentDigits = true;
        }
        // An exponent mark needs digits: "1e" and "1e+" give 0.
        if (!exponentDigits) return 0.0f;
    }
    // Anything left over, as in "12abc", makes the whole text 0.
    if (i != end) return 0.0f;

    double value = 0.0;
    const char *last = canonical + length;
    auto [ptr, ec] = std::from_chars(canonical, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Far beyond the double range: the exponent's sign tells overflow from
        // underflow.
        const bool minus = canonical[0] == '-';
        value = tiny ? (minus ? -0.0 : 0.0)
                     : (minus ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    } else if (ec != std::errc() || ptr != last) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

std::string FormatFloatGeneral3(float Value, char DecimalSeparator) {
    char text[FloatTextSize];
    return std::string(text, FormatFloatGeneral3(Value, DecimalSeparator, text));
}

size_t FormatFloatGeneral3(float Value, char DecimalSeparator, char *Out) {
    char *out = Out;
    const auto put = [&](const char *Text) {
        while (*Text) *out++ = *Text++;
    };
    if (std::isnan(Value)) {
        put("NAN");
        return static_cast<size_t>(out - Out);
    }
    if (Value < 0) *out++ = '-';
    if (std::isinf(Value)) {
        put("INF");
        return static_cast<size_t>(out - Out);
    }
    if (Value == 0.0f) {
        Out[0] = '0';  // negative zero too
        return 1;
    }

    // An 18-digit decimal expansion of the value, d.ddd...e+XX:
    // |x| = 0.d1d2... * 10^E.
    char expansion[40];
    // Seventeen digits after the point give eighteen significant digits. For example, 1234.5 is
    // written 1.23450000000000000e+03, so digits holds 123450... and exponent becomes 3 + 1 = 4.
    const auto written = std::to_chars(expansion, expansion + sizeof expansion, std::fabs(static_cast<double>(Value)),
                                       std::chars_format::scientific, 17);
    char digits[19];
    int count = 0;
    const char *p = expansion;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
    exponent += 1;

    // Round to three significant digits on the fourth, with carry.
    int kept = 3;
    // Rounding is half up on the fourth digit. For 9995 the carry turns 999 into 000, so digits[0]
    // becomes 1, kept 1 and exponent 5, and the result is written 1E004.
    if (digits[3] >= '5') {
        int j = 2;
        while (j >= 0 && digits[j] == '9') digits[j--] = '0';
        if (j >= 0) {
            ++digits[j];
        } else {
            digits[0] = '1';
            kept = 1;
            ++exponent;
        }
    }
    while (kept > 1 && digits[kept - 1] == '0') --kept;

    // Plain notation covers exponents -3..3. 0.125 (exponent 0) becomes 0, separator, 125. 100
    // (exponent 3, kept 1) is padded to 100, and 12.5 becomes 12, separator, 5.
    if (exponent >= -3 && exponent <= 3) {
        if (exponent >= 1) {
            for (int d = 0; d < exponent; ++d) *out++ = d < kept ? digits[d] : '0';
            if (kept > exponent) {
                *out++ = DecimalSeparator;
                for (int d = exponent; d < kept; ++d) *out++ = digits[d];
            }
        } else {
            *out++ = '0';
            *out++ = DecimalSeparator;
            for (int z = 0; z < -exponent; ++z) *out++ = '0';
            for (int d = 0; d < kept; ++d) *out++ = digits[d];
        }
    } else {
        *out++ = digits[0];
        if (kept > 1) {
            *out++ = DecimalSeparator;
            for (int d = 1; d < kept; ++d) *out++ = digits[d];
        }
        // The E form shows the exponent of d.dd notation with at least three digits. 12345 gives
        // 1.23E004 with '.' as the separator, and an exponent of -5 gives E-005.
        const int shown = exponent - 1;
        *out++ = 'E';
        if (shown < 0) *out++ = '-';
        const int magnitude = shown < 0 ? -shown : shown;
        char three[4];
        const auto end = std::to_chars(three, three + sizeof three, magnitude).ptr;
        for (ptrdiff_t pad = 3 - (end - three); pad > 0; --pad) *out++ = '0';
        for (const char *c = three; c < end; ++c) *out++ = *c;
    }
    return static_cast<size_t>(out - Out);
}

}  // namespace zeb
