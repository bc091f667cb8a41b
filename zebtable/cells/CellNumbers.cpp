#include "cells/CellNumbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/HexText.h"

namespace zebtable {
namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

size_t Copy(std::string_view Text, char *Out) {
    std::memcpy(Out, Text.data(), Text.size());
    return Text.size();
}

std::string_view TrimBlanks(std::string_view Text) {
    while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
    return Text;
}

// The decimal number of Text in the form std::from_chars reads ('.' as
// separator, no '+'), checked against the grammar of ParseFloatInput.
struct Normalised {
    FloatInput::Status State;
    std::string Text;
};

Normalised NormaliseDecimal(std::string_view Text, std::string_view Separator) {
    if (Text.empty()) return {FloatInput::Empty, {}};
    const bool trailingBlank = Text.back() == ' ';
    Text = TrimBlanks(Text);
    if (Text.empty()) return {FloatInput::Unfinished, {}};
    std::string out;
    size_t i = 0;
    if (Text[i] == '+' || Text[i] == '-') {
        if (Text[i] == '-') out.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    bool separatorSeen = false, endsInSeparator = false;
    while (i < Text.size()) {
        if (IsDigit(Text[i])) {
            out.push_back(Text[i++]);
            ++mantissaDigits;
            endsInSeparator = false;
        } else if (!separatorSeen && !Separator.empty() && Text.substr(i).starts_with(Separator)) {
            out.push_back('.');
            i += Separator.size();
            separatorSeen = endsInSeparator = true;
        } else {
            break;
        }
    }
    // A blank inside the number ends it: nothing may follow.
    const auto unfinishedUnlessBlank = [&] {
        return Normalised{trailingBlank ? FloatInput::Invalid : FloatInput::Unfinished, {}};
    };
    if (i == Text.size() && (mantissaDigits == 0 || endsInSeparator)) return unfinishedUnlessBlank();
    if (mantissaDigits == 0) return {FloatInput::Invalid, {}};
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
            if (Text[i] == '-') out.push_back('-');
            ++i;
        }
        int exponentDigits = 0;
        for (; i < Text.size() && IsDigit(Text[i]); ++i, ++exponentDigits) out.push_back(Text[i]);
        if (i == Text.size() && exponentDigits == 0) return unfinishedUnlessBlank();
        if (exponentDigits == 0) return {FloatInput::Invalid, {}};
    }
    if (i != Text.size()) return {FloatInput::Invalid, {}};
    return {FloatInput::Number, std::move(out)};
}

std::optional<double> DecimalToDouble(const std::string &Text) {
    double value = 0;
    const char *first = Text.data(), *last = first + Text.size();
    const auto [ptr, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr != last) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range: the exponent's sign tells overflow from
        // underflow.
        const bool tiny = Text.find("e-") != std::string::npos;
        const bool minus = Text.front() == '-';
        if (tiny) return minus ? -0.0 : 0.0;
        return minus ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

size_t FormatSigned(int64_t Value, char *Out) {
    return static_cast<size_t>(std::to_chars(Out, Out + MaxNumberText, Value).ptr - Out);
}

size_t FormatUnsigned(uint64_t Value, char *Out) {
    return static_cast<size_t>(std::to_chars(Out, Out + MaxNumberText, Value).ptr - Out);
}

namespace {

// 10^k as long double, k from -64 to 64: exact up to 10^27, otherwise the
// nearest, a 64-bit mantissa either way.
long double Pow10(int K) {
    static const auto table = [] {
        std::array<long double, 129> powers{};
        powers[64] = 1;
        for (int k = 1; k <= 64; ++k) {
            powers[static_cast<size_t>(64 + k)] = powers[static_cast<size_t>(63 + k)] * 10;
            powers[static_cast<size_t>(64 - k)] = 1 / (powers[static_cast<size_t>(64 + k)]);
        }
        return powers;
    }();
    return table[static_cast<size_t>(64 + K)];
}

// The 15 significant digits of Value (positive, finite, a float's value) and
// its decimal exponent (Value ~ 0.d1d2... * 10^(Exponent + 1)), rounded to
// nearest. Long double arithmetic errs by less than 1e-4 at the 15th digit;
// a value that close to half a unit there is left to the exact conversion
// (false).
bool FifteenDigits(double Value, uint64_t &Digits, int &Exponent) {
    constexpr long double Low = 1e14L, High = 1e15L;
    // log10(2) times the binary exponent: the decimal exponent or one less,
    // set right below.
    const int binary = static_cast<int>((std::bit_cast<uint64_t>(Value) >> 52) & 0x7FF) - 1023;
    Exponent = static_cast<int>(std::floor(binary * 0.30102999566398120));
    long double scaled = static_cast<long double>(Value) * Pow10(14 - Exponent);
    if (scaled < Low) {
        --Exponent;
        scaled = static_cast<long double>(Value) * Pow10(14 - Exponent);
    } else if (scaled >= High) {
        ++Exponent;
        scaled = static_cast<long double>(Value) * Pow10(14 - Exponent);
    }
    const long double whole = std::floor(scaled);
    const long double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5L) < 1e-3L) return false;
    Digits = static_cast<uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
    if (Digits >= 1000000000000000u) {  // rounded up to the next power of ten
        Digits /= 10;
        ++Exponent;
    }
    return Digits >= 100000000000000u;
}

// The same, exactly, in integer arithmetic, for the floats whose value
// times the power of ten fits 128 bits (from about 1e-5 to 1e14: most of the
// floats a game stores); false for the others, and on targets without a
// 128-bit integer (32-bit Windows), where the other ways serve every float.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Uint128;  // GCC's and Clang's 128-bit integer

bool FifteenDigitsOfFloat(float Value, uint64_t &Digits, int &Exponent) {
    const uint32_t bits = std::bit_cast<uint32_t>(Value);
    const int stored = static_cast<int>((bits >> 23) & 0xFF);
    if (stored == 0) return false;                          // subnormal: tiny, left to the other ways
    const Uint128 mantissa = (bits & 0x7FFFFF) | 0x800000;  // Value = mantissa * 2^binary
    const int binary = stored - 150;
    Exponent = static_cast<int>(std::floor((binary + 23) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - Exponent;  // Digits = round(Value * 10^k)
        if (k < 0 || k > 19) return false;
        Uint128 power = 1;
        for (int i = 0; i < k; ++i) power *= 10;
        Uint128 quotient;
        if (binary >= 0) {
            if (binary > 60) return false;
            quotient = (mantissa << binary) * power;
        } else {
            const int shift = -binary;
            if (shift > 100) return false;
            const Uint128 scaled = mantissa * power;
            quotient = scaled >> shift;
            const Uint128 remainder = scaled - (quotient << shift);
            const Uint128 half = Uint128{1} << (shift - 1);
            if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;  // to nearest, ties to even
        }
        if (quotient >= 1000000000000000u) {
            ++Exponent;
        } else if (quotient < 100000000000000u) {
            --Exponent;
        } else {
            Digits = static_cast<uint64_t>(quotient);
            return true;
        }
    }
    return false;
}
#else
bool FifteenDigitsOfFloat(float, uint64_t &, int &) { return false; }
#endif

// "%.15g" with the separator and the exponent spelled "E", "-" and no
// leading zeros, from the digits of FifteenDigits.
size_t WriteGeneral(bool Negative, uint64_t Digits, int Exponent, std::string_view Separator, char *Out) {
    char digits[16];
    std::to_chars(digits, digits + 15, Digits);
    int count = 15;
    while (count > 1 && digits[count - 1] == '0') --count;
    size_t n = 0;
    if (Negative) Out[n++] = '-';
    if (Exponent >= -4 && Exponent <= 14) {
        if (Exponent >= 0) {
            for (int i = 0; i <= Exponent; ++i) Out[n++] = i < count ? digits[i] : '0';
            if (count > Exponent + 1) {
                n += Copy(Separator, Out + n);
                for (int i = Exponent + 1; i < count; ++i) Out[n++] = digits[i];
            }
        } else {
            Out[n++] = '0';
            n += Copy(Separator, Out + n);
            for (int i = 0; i < -Exponent - 1; ++i) Out[n++] = '0';
            for (int i = 0; i < count; ++i) Out[n++] = digits[i];
        }
        return n;
    }
    Out[n++] = digits[0];
    if (count > 1) {
        n += Copy(Separator, Out + n);
        for (int i = 1; i < count; ++i) Out[n++] = digits[i];
    }
    Out[n++] = 'E';
    if (Exponent < 0) Out[n++] = '-';
    n += static_cast<size_t>(std::to_chars(Out + n, Out + n + 8, Exponent < 0 ? -Exponent : Exponent).ptr - (Out + n));
    return n;
}

}  // namespace

size_t FormatFloat(float Value, std::string_view Separator, char *Out) {
    if (std::isnan(Value)) return Copy("NAN", Out);
    if (std::isinf(Value)) return Copy(Value > 0 ? "INF" : "-INF", Out);
    if (Value == 0) return Copy("0", Out);

    uint64_t digits = 0;
    int exponent = 0;
    if (FifteenDigitsOfFloat(Value, digits, exponent) ||
        FifteenDigits(std::fabs(static_cast<double>(Value)), digits, exponent))
        return WriteGeneral(Value < 0, digits, exponent, Separator, Out);

    // The exact conversion. "%.15g" chooses fixed notation for decimal
    // exponents -4 to 14, the range wanted here; only the exponent's
    // spelling differs.
    char text[MaxNumberText];
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(Value), std::chars_format::general, 15);
    size_t n = 0;
    for (const char *p = text; p < result.ptr; ++p) {
        if (*p == '.') {
            n += Copy(Separator, Out + n);
        } else if (*p == 'e') {
            Out[n++] = 'E';
            ++p;
            if (*p == '-') Out[n++] = '-';
            ++p;  // past the sign
            while (p + 1 < result.ptr && *p == '0') ++p;
            for (; p < result.ptr; ++p) Out[n++] = *p;
            break;
        } else {
            Out[n++] = *p;
        }
    }
    return n;
}

std::string FloatText(float Value, std::string_view Separator) {
    char text[MaxNumberText];
    return std::string(text, FormatFloat(Value, Separator, text));
}

IntegerInput ParseIntegerInput(std::string_view Text) {
    IntegerInput input;
    if (Text.empty()) return input;
    const bool trailingBlank = Text.back() == ' ';
    size_t i = 0;
    while (i < Text.size() && Text[i] == ' ') ++i;
    while (Text.size() > i && Text.back() == ' ') Text.remove_suffix(1);
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
        input.Signed = true;
        input.Negative = Text[i++] == '-';
    }
    if (i < Text.size() && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
        input.Hex = true;
        ++i;
    } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        input.Hex = true;
        i += 2;
    }
    if (i == Text.size()) {
        // Blanks, a sign or a prefix: more keys can make it a number; once a
        // blank follows it, nothing can.
        input.State = trailingBlank && i > 0 && Text[i - 1] != ' ' ? IntegerInput::Invalid : IntegerInput::Unfinished;
        return input;
    }
    const uint64_t base = input.Hex ? 16 : 10;
    // Below this no digit can overflow the magnitude: the exact test, with
    // its division, is needed only for numbers near 2^64.
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    const uint64_t safe = input.Hex ? (Max - 15) / 16 : (Max - 9) / 10;
    for (; i < Text.size(); ++i) {
        const int digit = input.Hex ? HexDigitValue(Text[i]) : (IsDigit(Text[i]) ? Text[i] - '0' : -1);
        if (digit < 0) {
            input.State = IntegerInput::Invalid;
            return input;
        }
        if (input.Magnitude > safe && input.Magnitude > (Max - static_cast<uint64_t>(digit)) / base)
            input.TooLarge = true;
        else input.Magnitude = input.Magnitude * base + static_cast<uint64_t>(digit);
    }
    input.State = IntegerInput::Number;
    return input;
}

FloatInput ParseFloatInput(std::string_view Text, std::string_view Separator) {
    Normalised normalised = NormaliseDecimal(Text, Separator);
    if (normalised.State != FloatInput::Number) return {normalised.State, 0};
    const auto value = DecimalToDouble(normalised.Text);
    if (!value) return {FloatInput::Invalid, 0};
    return {FloatInput::Number, *value};
}

std::optional<double> CellNumber(std::string_view Text, std::string_view Separator) {
    if (Text == "INF") return std::numeric_limits<double>::infinity();
    if (Text == "-INF") return -std::numeric_limits<double>::infinity();
    const FloatInput input = ParseFloatInput(Text, Separator);
    if (input.State != FloatInput::Number) return std::nullopt;
    return input.Value;
}

}  // namespace zebtable
