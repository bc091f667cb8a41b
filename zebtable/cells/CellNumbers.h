// Numbers as cells show them and as people type them. The decimal separator
// is a parameter: the editor passes the user's, the command-line tool the
// full stop, whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zebtable {

// The decimal separator of the machine formats (exports, imports, patches,
// dumps, the command line, scripts), whatever the user's locale.
inline constexpr std::string_view FullStop = ".";

// Room that the Format functions need at Out (a separator of up to four
// UTF-8 bytes included).
inline constexpr size_t MaxNumberText = 64;

size_t FormatSigned(int64_t Value, char *Out);
size_t FormatUnsigned(uint64_t Value, char *Out);
// General format with 15 significant digits and no trailing zeros: fixed
// notation for magnitudes from 0.0001 up to, not including, 10^15, otherwise
// the digits with the separator after the first, "E", "-" for a negative
// exponent and the exponent without leading zeros. Zero of either sign is
// "0"; the non-numbers are "NAN", "INF" and "-INF".
size_t FormatFloat(float Value, std::string_view Separator, char *Out);
std::string FloatText(float Value, std::string_view Separator);

// A typed integer: blanks, an optional sign, then decimal digits, or hex
// digits after "$", "x" or "0x" (x in either case), then blanks.
struct IntegerInput {
    enum Status { Empty, Unfinished, Invalid, Number } State = Empty;
    bool Negative = false;
    bool Hex = false;
    bool Signed = false;    // a "+" or "-" was typed
    bool TooLarge = false;  // the magnitude does not fit 64 bits
    uint64_t Magnitude = 0;
};
// A text that more keys can still make a number (a sign, a prefix, blanks)
// is Unfinished.
IntegerInput ParseIntegerInput(std::string_view Text);

// A typed decimal number: blanks, an optional sign, digits with at most one
// separator, an optional exponent ("e" or "E", an optional sign, digits),
// blanks.
struct FloatInput {
    enum Status { Empty, Unfinished, Invalid, Number } State = Empty;
    double Value = 0;
};
// A sign alone, a number that ends in the separator or in an exponent mark
// (with or without its sign) is Unfinished.
FloatInput ParseFloatInput(std::string_view Text, std::string_view Separator);

// The number a cell shows (an integer, or a float as FormatFloat writes it),
// for ordering and filtering; none for any other text.
std::optional<double> CellNumber(std::string_view Text, std::string_view Separator);

}  // namespace zebtable
