/*
 * Formats integers and floats as cell text, and reads typed text as IntegerInput or FloatInput.
 * Reading reports Empty, Unfinished when more keys could still complete a number, Invalid, or
 * Number. A float is first rewritten by NormaliseDecimal into the '.'-separated form
 * std::from_chars accepts, then converted by DecimalToDouble. FormatFloat and CellNumber use the
 * spellings "INF" and "-INF" and the caller's decimal separator.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "HexText.h"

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
    // The empty text is Empty, but a text of blanks alone is Unfinished.
    if (Text.empty()) return {FloatInput::Empty, {}};
    // This is taken before trimming: a blank after a number that is not yet whole marks it
    // Invalid, as no key can then finish it.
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
    const auto unfinishedUnlessBlank = [&] { return Normalised{trailingBlank ? FloatInput::Invalid : FloatInput::Unfinished, {}}; };
    // With "," as separator, "-" and "1," are Unfinished, while "- " and "1, " are Invalid.
    if (i == Text.size() && (mantissaDigits == 0 || endsInSeparator)) return unfinishedUnlessBlank();
    if (mantissaDigits == 0) return {FloatInput::Invalid, {}};
    // The exponent marker is written as 'e' and a '+' sign is dropped, as from_chars takes no '+':
    // "2E+3" becomes "2e3".
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
            if (Text[i] == '-') out.push_back('-');
            ++i;
        }
        int exponentDigits = 0;
        for (; i < Text.size() && IsDigit(Text[i]); ++i, ++exponentDigits) out.push_back(Text[i]);
        // A bare "1e" or "1e-" is Unfinished, while "1ex" is Invalid.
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
    // from_chars reports a value beyond the double range without a result. Here "1e-400" becomes
    // 0.0 and "-1e400" becomes minus infinity.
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
    // MaxNumberText is the room each caller's buffer must give. The result is the count of
    // characters written, with no terminating zero.
    return static_cast<size_t>(std::to_chars(Out, Out + MaxNumberText, Value).ptr - Out);
}

size_t FormatUnsigned(uint64_t Value, char *Out) {
    return static_cast<size_t>(std::to_chars(Out, Out + MaxNumberText, Value).ptr - Out);
}

// NaN, the infinities and zero (including -0) get fixed texts. Every other value is widened to
// double and printed with 15 significant digits.
size_t FormatFloat(float Value, std::string_view Separator, char *Out) {
    if (std::isnan(Value)) return Copy("NAN", Out);
    if (std::isinf(Value)) return Copy(Value > 0 ? "INF" : "-INF", Out);
    if (Value == 0) return Copy("0", Out);

    // "%.15g" chooses fixed notation for decimal exponents -4 to 14, the
    // range wanted here; only the exponent's spelling differs.
    char text[MaxNumberText];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(Value), std::chars_format::general, 15);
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
    // A hex prefix is "$", "x" or "X" alone, or "0x"/"0X". It may follow a sign: "-0x10" gives
    // Signed, Negative, Hex and magnitude 16.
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
        // Past 2^64 - 1 the magnitude stops growing and TooLarge is set, but the remaining digits
        // are still checked. So "99999999999999999999x" is Invalid rather than too large.
        if (input.Magnitude > safe && input.Magnitude > (Max - static_cast<uint64_t>(digit)) / base)
            input.TooLarge = true;
        else
            input.Magnitude = input.Magnitude * base + static_cast<uint64_t>(digit);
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
    // The infinity texts FormatFloat writes are read back here, as ParseFloatInput's grammar does
    // not take them. "NAN" gives no number.
    if (Text == "INF") return std::numeric_limits<double>::infinity();
    if (Text == "-INF") return -std::numeric_limits<double>::infinity();
    const FloatInput input = ParseFloatInput(Text, Separator);
    if (input.State != FloatInput::Number) return std::nullopt;
    return input.Value;
}

}  // namespace zebtable
