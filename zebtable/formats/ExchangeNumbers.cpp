/*
 * Appends numbers to strings through std::to_chars into a stack buffer, so the text never depends
 * on the locale. CellNumberText picks one of four forms by whether the value is finite, whole and
 * how large it is.
 */
#include "ExchangeNumbers.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace zebtable::formats {
namespace {

// Longer than any shortest float or double text (at most 24 characters).
constexpr size_t TextRoom = 32;

template <typename... Args>
void AppendChars(std::string &Out, Args... Arguments) {
    char text[TextRoom];
    // With no format argument std::to_chars gives the shortest text that reads back as the same
    // value.
    const auto [end, error] = std::to_chars(text, text + TextRoom, Arguments...);
    if (error != std::errc()) throw std::logic_error("a number's text does not fit its buffer");
    Out.append(text, end);
}

}  // namespace

void AppendInteger(std::string &Out, int64_t Value) { AppendChars(Out, Value); }

void AppendUnsigned(std::string &Out, uint64_t Value) { AppendChars(Out, Value); }

void AppendFloat(std::string &Out, float Value) { AppendChars(Out, Value); }

std::string CellNumberText(double Value) {
    std::string text;
    const double magnitude = std::fabs(Value);
    if (!std::isfinite(Value)) {
        AppendChars(text, Value);
    } else if (Value == std::trunc(Value) && magnitude < 0x1p63) {
        AppendChars(text, static_cast<int64_t>(Value));  // every digit of the cell's value; -0 reads "0"
    } else if (magnitude >= 1e-7 && magnitude < 1e21) {
        AppendChars(text, Value, std::chars_format::fixed);
    } else {
        AppendChars(text, Value, std::chars_format::scientific);
    }
    return text;
}

}  // namespace zebtable::formats
