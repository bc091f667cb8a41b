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

// The bits that a hex pattern may use: the field's, up to 32; a wider field
// takes what a 32-bit call writes unchanged, 31 bits.
uint32_t PatternBits(const FieldInfo &Field) { return Field.BitCount > 32 ? 31 : Field.BitCount; }

// What a text gives a number field: its state and, when accepted, the 32
// bits the field's set call takes (IntegerArgument, or a float's bit
// pattern) and the value. Why, when given, receives a refusal's reason.
struct NumberValue {
    CellInput::Status State = CellInput::Refused;
    uint32_t Bits = 0;
    int64_t Integer = 0;
    float Float = 0;
};

// A refusal; its reason is made only for a caller that asks why.
template <class MakeReason>
NumberValue Refused(std::string *Why, const MakeReason &Reason) {
    if (Why) *Why = Reason();
    return {};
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
    int64_t value;
    if (typed.Hex && !typed.Signed) {
        // The field's bit pattern.
        const uint32_t bits = PatternBits(Field);
        if (typed.TooLarge || (bits < 64 && typed.Magnitude >> bits != 0))
            return Refused(Why, [&Field] { return "hex value wider than the field's " + std::to_string(Field.BitCount) + " bits"; });
        value = static_cast<int64_t>(typed.Magnitude);
        const bool negativePattern = Field.BitCount <= 32 && bits > 0 && ((typed.Magnitude >> (bits - 1)) & 1) != 0;
        if (Field.Kind == FieldKind::Signed && negativePattern) value -= int64_t{1} << bits;
    } else {
        if (typed.TooLarge || typed.Magnitude > uint64_t{1} << 62) return Refused(Why, outOfRange);
        value = typed.Negative ? -static_cast<int64_t>(typed.Magnitude) : static_cast<int64_t>(typed.Magnitude);
    }
    if (value < range.Min || value > range.Max) return Refused(Why, outOfRange);
    // The low 32 bits: the library stores their low BitCount bits, which
    // for a value in range is the value's own pattern.
    return {CellInput::Accepted, static_cast<uint32_t>(static_cast<uint64_t>(value)), value};
}

NumberValue ParseFloatValue(const FieldInfo &Field, std::string_view Text, std::string_view Separator, std::string *Why) {
    const FloatInput typed = ParseFloatInput(Text, Separator);
    switch (typed.State) {
    case FloatInput::Empty: return {CellInput::Empty};
    case FloatInput::Unfinished: return {CellInput::Unfinished};
    case FloatInput::Invalid: return Refused(Why, [] { return "not a number"; });
    case FloatInput::Number: break;
    }
    if (Field.BitCount < 32)
        return Refused(Why, [&Field] {
            return "the field's " + std::to_string(Field.BitCount) + " bits cannot hold a single-precision number";
        });
    if (!(std::fabs(typed.Value) <= std::numeric_limits<float>::max()))
        return Refused(Why, [] { return "out of range: the field holds a single-precision number"; });
    const auto value = static_cast<float>(typed.Value);
    return {CellInput::Accepted, std::bit_cast<uint32_t>(value), 0, value};
}

// Integer cells are the most parsed: an import checks millions. The result
// is built in place (one named result, returned on every path), since
// moving its three strings costs as much as the parse.
CellInput ParseInteger(const FieldInfo &Field, std::string_view Text) {
    CellInput input;
    const NumberValue value = ParseIntegerValue(Field, Text, &input.Reason);
    input.State = value.State;
    if (value.State != CellInput::Accepted) return input;
    input.IntegerArgument = static_cast<int32_t>(value.Bits);
    char text[MaxNumberText];
    input.CellText.assign(text, Field.Kind == FieldKind::Signed ? FormatSigned(value.Integer, text)
                                                                : FormatUnsigned(static_cast<uint64_t>(value.Integer), text));
    return input;
}

CellInput ParseFloat(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    CellInput input;
    const NumberValue value = ParseFloatValue(Field, Text, Separator, &input.Reason);
    input.State = value.State;
    if (value.State != CellInput::Accepted) return input;
    input.FloatValue = value.Float;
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
    const uint32_t bits = Field.BitCount > 32 ? 32 : Field.BitCount;
    if (Field.Kind == FieldKind::Signed) {
        if (bits == 0) return {0, 0};
        return {-(int64_t{1} << (bits - 1)), (int64_t{1} << (bits - 1)) - 1};
    }
    if (Field.BitCount > 32) return {0, std::numeric_limits<int32_t>::max()};
    return {0, (int64_t{1} << bits) - 1};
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
        return Field.BitCount < 32 ? "no number (" + std::to_string(Field.BitCount) + " bits)" : "a single-precision number";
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
    return value.Bits;
}

CellInput ParseCellInput(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    switch (Field.Kind) {
    case FieldKind::Text: return ParseString(Field, Text);
    case FieldKind::Float: return ParseFloat(Field, Text, Separator);
    default: return ParseInteger(Field, Text);
    }
}

}  // namespace zebtable
