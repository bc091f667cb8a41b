#include "cells/InputRules.h"

#include <bit>
#include <cmath>
#include <limits>

#include "cells/CellNumbers.h"
#include "core/HexText.h"
#include "core/Latin1.h"

namespace zebtable {
namespace {

CellInput Refuse(std::string Reason) {
    CellInput input;
    input.State = CellInput::Refused;
    input.Reason = std::move(Reason);
    return input;
}

CellInput WithState(CellInput::Status State) {
    CellInput input;
    input.State = State;
    return input;
}

// The bits that a hex pattern may use: the field's, up to 64.
uint32_t PatternBits(const FieldInfo &Field) { return Field.BitCount > 64 ? 64 : Field.BitCount; }

// What a text gives a number field: its state and, when accepted, what the
// field's set call takes (an integer's value, a float's bit pattern) and the
// value. Why, when given, receives a refusal's reason.
struct NumberValue {
    CellInput::Status State = CellInput::Refused;
    uint64_t Bits = 0;  // as ZEBFieldSetValueAsInt64 takes them
    float Float = 0;
};

// A refusal; its reason is made only for a caller that asks why.
template <class MakeReason>
NumberValue Refused(std::string *Why, const MakeReason &Reason) {
    if (Why) *Why = Reason();
    return {};
}

// "$" and hex digits: the field's bit pattern, of at most its bits.
NumberValue ParsePattern(const FieldInfo &Field, const IntegerInput &Typed, std::string *Why) {
    const uint32_t bits = PatternBits(Field);
    if (Typed.TooLarge || (bits < 64 && Typed.Magnitude >> bits != 0))
        return Refused(
            Why, [&Field] { return "hex value wider than the field's " + std::to_string(Field.BitCount) + " bits"; });
    return {CellInput::Accepted, Typed.Magnitude};
}

NumberValue ParseIntegerValue(const FieldInfo &Field, std::string_view Text, std::string *Why) {
    const IntegerInput typed = ParseIntegerInput(Text);
    switch (typed.State) {
    case IntegerInput::Empty: return {CellInput::Empty};
    case IntegerInput::Unfinished: return {CellInput::Unfinished};
    case IntegerInput::Invalid: return Refused(Why, [] { return "not a number"; });
    case IntegerInput::Number: break;
    }
    const auto outOfRange = [&Field] { return "out of range: the field holds " + DescribeRange(Field); };
    const IntegerRange range = RangeOf(Field);
    const bool isSigned = Field.Kind == FieldKind::Signed;
    if (typed.Hex && !typed.Signed) {
        NumberValue pattern = ParsePattern(Field, typed, Why);
        // A signed field's pattern with its top bit set is negative.
        const uint32_t bits = PatternBits(Field);
        if (pattern.State == CellInput::Accepted && isSigned && bits > 0 && bits < 64 &&
            ((pattern.Bits >> (bits - 1)) & 1) != 0)
            pattern.Bits -= uint64_t{1} << bits;
        return pattern;
    }
    if (typed.TooLarge) return Refused(Why, outOfRange);
    if (typed.Negative && typed.Magnitude != 0) {
        // -2^63 is the lowest any field holds.
        if (range.Min == 0 || typed.Magnitude - 1 > static_cast<uint64_t>(-(range.Min + 1)))
            return Refused(Why, outOfRange);
        return {CellInput::Accepted, uint64_t{0} - typed.Magnitude};
    }
    if (typed.Magnitude > range.Max) return Refused(Why, outOfRange);
    return {CellInput::Accepted, typed.Magnitude};
}

bool IsWord(std::string_view Text, std::string_view Word) {
    if (Text.size() != Word.size()) return false;
    for (size_t i = 0; i < Text.size(); ++i)
        if ((Text[i] | 0x20) != Word[i]) return false;
    return true;
}

// The words the grid shows for the values that are no number.
std::optional<uint32_t> SpecialFloat(std::string_view Text) {
    if (IsWord(Text, "nan")) return 0x7FC00000u;
    if (IsWord(Text, "inf") || IsWord(Text, "+inf")) return 0x7F800000u;
    if (IsWord(Text, "-inf")) return 0xFF800000u;
    return std::nullopt;
}

NumberValue ParseFloatValue(const FieldInfo &Field, std::string_view Text, std::string_view Separator,
                            std::string *Why) {
    const auto noRoom = [&Field] {
        return "the field's " + std::to_string(Field.BitCount) + " bits cannot hold this single-precision number";
    };
    if (!Text.empty() && Text.front() == '$') {
        const IntegerInput typed = ParseIntegerInput(Text);
        switch (typed.State) {
        case IntegerInput::Empty:
        case IntegerInput::Unfinished: return {CellInput::Unfinished};
        case IntegerInput::Invalid:
            return Refused(Why, [] { return "not hex: a float's $ form is its bit pattern in hex digits"; });
        case IntegerInput::Number: break;
        }
        NumberValue pattern = ParsePattern(Field, typed, Why);
        pattern.Float = std::bit_cast<float>(static_cast<uint32_t>(pattern.Bits));
        return pattern;
    }
    // A field of fewer than 32 bits holds the singles whose bit pattern fits.
    const auto fits = [&Field](uint32_t Pattern) { return Field.BitCount >= 32 || Pattern >> Field.BitCount == 0; };
    if (const std::optional<uint32_t> special = SpecialFloat(Text)) {
        if (!fits(*special)) return Refused(Why, noRoom);
        return {CellInput::Accepted, *special, std::bit_cast<float>(*special)};
    }
    const FloatInput typed = ParseFloatInput(Text, Separator);
    switch (typed.State) {
    case FloatInput::Empty: return {CellInput::Empty};
    case FloatInput::Unfinished: return {CellInput::Unfinished};
    case FloatInput::Invalid: return Refused(Why, [] { return "not a number"; });
    case FloatInput::Number: break;
    }
    // Refused only when it rounds beyond the largest single: the 15-digit
    // text of the largest single is a little above it and rounds down to it.
    const auto value = static_cast<float>(typed.Value);
    if (std::isinf(value))
        return Refused(Why, [] { return "out of range: the field holds a single-precision number"; });
    if (!fits(std::bit_cast<uint32_t>(value))) return Refused(Why, noRoom);
    return {CellInput::Accepted, std::bit_cast<uint32_t>(value), value};
}

// Integer cells are the most parsed: an import checks millions. The result
// is built in place (one named result, returned on every path), since
// moving its three strings costs as much as the parse.
CellInput ParseInteger(const FieldInfo &Field, std::string_view Text) {
    CellInput input;
    const NumberValue value = ParseIntegerValue(Field, Text, &input.Reason);
    input.State = value.State;
    if (value.State != CellInput::Accepted) return input;
    input.IntegerArgument = static_cast<int64_t>(value.Bits);
    char text[MaxNumberText];
    input.CellText.assign(text, Field.Kind == FieldKind::Signed ? FormatSigned(static_cast<int64_t>(value.Bits), text)
                                                                : FormatUnsigned(value.Bits, text));
    return input;
}

CellInput ParseFloat(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    CellInput input;
    const NumberValue value = ParseFloatValue(Field, Text, Separator, &input.Reason);
    input.State = value.State;
    if (value.State != CellInput::Accepted) return input;
    input.IntegerArgument = static_cast<int64_t>(value.Bits);
    input.CellText = FloatText(value.Float, Separator);
    return input;
}

CellInput ParseString(const FieldInfo &Field, std::string_view Text) {
    if (Text.empty()) return WithState(CellInput::Empty);
    std::string bytes;
    if (Text.front() == '$') {
        HexInput hex = DecodeHexInput(Text);
        if (hex.State == HexInput::Unfinished) return WithState(CellInput::Unfinished);
        if (hex.State == HexInput::NotHex)
            return Refuse("not hex: a text beginning with $ is read as hex digits, two for each byte");
        // The library stores the bytes up to the first zero and pads with
        // zeros; bytes after a zero would be lost.
        const size_t zero = hex.Bytes.find('\0');
        if (zero != std::string::npos) {
            if (hex.Bytes.find_first_not_of('\0', zero) != std::string::npos)
                return Refuse("bytes after a zero byte cannot be stored");
            hex.Bytes.resize(zero);
        }
        bytes = std::move(hex.Bytes);
    } else {
        // The library takes a text up to its first zero byte; typed text
        // never holds one, but a data file's cell may.
        if (Text.find('\0') != std::string_view::npos)
            return Refuse("a zero byte cannot be stored inside a text (the $-hex form takes zero bytes at its end)");
        auto latin1 = Utf8ToLatin1(Text);
        if (!latin1) return Refuse("a character has no 8-bit form");
        bytes = std::move(*latin1);
    }
    if (bytes.size() > StringCapacity(Field)) return Refuse("too long: the field holds " + DescribeRange(Field));
    CellInput input = WithState(CellInput::Accepted);
    input.CellText = StringCellText(bytes);
    input.Bytes = std::move(bytes);
    return input;
}

}  // namespace

IntegerRange RangeOf(const FieldInfo &Field) {
    const uint32_t bits = Field.BitCount > 64 ? 64 : Field.BitCount;
    if (bits == 0) return {0, 0};
    if (Field.Kind == FieldKind::Signed) {
        const uint64_t max = (uint64_t{1} << (bits - 1)) - 1;
        return {-static_cast<int64_t>(max) - 1, max};
    }
    return {0, bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1};
}

uint32_t StringCapacity(const FieldInfo &Field) {
    const uint32_t bytes = Field.BitCount / 8 + (Field.BitCount % 8 != 0);
    const uint32_t shown = Field.BitCount == 0 ? 0 : Field.BitCount - 1;
    return bytes < shown ? bytes : shown;
}

std::string DescribeRange(const FieldInfo &Field) {
    switch (Field.Kind) {
    case FieldKind::Text: {
        const uint32_t capacity = StringCapacity(Field);
        return "up to " + std::to_string(capacity) + (capacity == 1 ? " character" : " characters");
    }
    case FieldKind::Float:
        return Field.BitCount < 32
                   ? "a single-precision number whose bits fit " + std::to_string(Field.BitCount) + " bits"
                   : "a single-precision number";
    default: {
        const IntegerRange range = RangeOf(Field);
        return std::to_string(range.Min) + " to " + std::to_string(range.Max);
    }
    }
}

std::optional<uint32_t> ParseNumberBits(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    const NumberValue value = Field.Kind == FieldKind::Float ? ParseFloatValue(Field, Text, Separator, nullptr)
                                                             : ParseIntegerValue(Field, Text, nullptr);
    if (value.State != CellInput::Accepted) return std::nullopt;
    return static_cast<uint32_t>(value.Bits);
}

CellInput ParseCellInput(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    switch (Field.Kind) {
    case FieldKind::Text: return ParseString(Field, Text);
    case FieldKind::Float: return ParseFloat(Field, Text, Separator);
    default: return ParseInteger(Field, Text);
    }
}

bool ReadsTextAlike(const FieldInfo &A, const FieldInfo &B) { return A.Kind == B.Kind && A.BitCount == B.BitCount; }

std::string WholeValueRefusal(const FieldInfo &Field, CellInput::Status State) {
    if (State == CellInput::Empty)
        return Field.Kind == FieldKind::Text ? "empty (the empty string is typed $00)" : "empty";
    return "not a whole value";
}

CellInput ParseTypedValue(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    // One named result, made in place and returned without a move.
    CellInput input = ParseCellInput(Field, Text, Separator);
    if (input.State == CellInput::Empty || input.State == CellInput::Unfinished) {
        input.Reason = WholeValueRefusal(Field, input.State);
        input.State = CellInput::Refused;
    }
    return input;
}

CellInput ParseWholeValue(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    if (Field.Kind == FieldKind::Text && Text.empty()) return WithState(CellInput::Accepted);
    return ParseTypedValue(Field, Text, Separator);
}

}  // namespace zebtable
