/*
 * Turns the text typed into a cell into a CellInput: Empty or Unfinished while more keys could
 * still make a value, Refused with a reason, or Accepted. An accepted input carries the argument
 * the library call takes and the canonical text the cell will show. ParseCellInput dispatches on
 * the field's kind to the integer, float or string rule. RangeOf, StringCapacity and DescribeRange
 * give the limits those rules test and the words of their refusals.
 */
#include "InputRules.h"

#include <cmath>
#include <limits>

#include "HexText.h"
#include "Latin1.h"
#include "NumberText.h"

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

CellInput ParseInteger(const FieldInfo &Field, std::string_view Text) {
    const IntegerInput typed = ParseIntegerInput(Text);
    switch (typed.State) {
    case IntegerInput::Empty: return WithState(CellInput::Empty);
    case IntegerInput::Unfinished: return WithState(CellInput::Unfinished);
    case IntegerInput::Invalid: return Refuse("not a number");
    case IntegerInput::Number: break;
    }
    const IntegerRange range = RangeOf(Field);
    int64_t value;
    // Only an unsigned hex text is a bit pattern. In an 8-bit Signed field, "$FF" fits the 8 bits
    // and its top bit is set, so it becomes 255 - 256 = -1. "+$FF" and "-$1" take the decimal path
    // as plain signed numbers, so "+$FF" is refused as above 127.
    if (typed.Hex && !typed.Signed) {
        // The field's bit pattern.
        const uint32_t bits = PatternBits(Field);
        if (typed.TooLarge || (bits < 64 && typed.Magnitude >> bits != 0))
            return Refuse("hex value wider than the field's " + std::to_string(Field.BitCount) + " bits");
        value = static_cast<int64_t>(typed.Magnitude);
        // Only fields of up to 32 bits take a sign from the pattern. For a wider field, bits is 31
        // and its values stay non-negative.
        const bool negativePattern = Field.BitCount <= 32 && bits > 0 && ((typed.Magnitude >> (bits - 1)) & 1) != 0;
        if (Field.Kind == FieldKind::Signed && negativePattern) value -= int64_t{1} << bits;
    } else {
        if (typed.TooLarge || typed.Magnitude > uint64_t{1} << 62)
            return Refuse("out of range: the field holds " + DescribeRange(Field));
        value = typed.Negative ? -static_cast<int64_t>(typed.Magnitude) : static_cast<int64_t>(typed.Magnitude);
    }
    if (value < range.Min || value > range.Max) return Refuse("out of range: the field holds " + DescribeRange(Field));

    CellInput input = WithState(CellInput::Accepted);
    // The low 32 bits: the library stores their low BitCount bits, which
    // for a value in range is the value's own pattern.
    input.IntegerArgument = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    char text[MaxNumberText];
    // The shown text is canonical decimal, so "$FF" typed in an 8-bit unsigned field shows as 255.
    input.CellText.assign(text, Field.Kind == FieldKind::Signed ? FormatSigned(value, text)
                                                                : FormatUnsigned(static_cast<uint64_t>(value), text));
    return input;
}

CellInput ParseFloat(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    const FloatInput typed = ParseFloatInput(Text, Separator);
    switch (typed.State) {
    case FloatInput::Empty: return WithState(CellInput::Empty);
    case FloatInput::Unfinished: return WithState(CellInput::Unfinished);
    case FloatInput::Invalid: return Refuse("not a number");
    case FloatInput::Number: break;
    }
    if (Field.BitCount < 32)
        return Refuse("the field's " + std::to_string(Field.BitCount) + " bits cannot hold a single-precision number");
    // The negated test also refuses the infinity that ParseFloatInput gives for "1e400". "1e39" is
    // refused here as above the float maximum.
    if (!(std::fabs(typed.Value) <= std::numeric_limits<float>::max()))
        return Refuse("out of range: the field holds a single-precision number");
    CellInput input = WithState(CellInput::Accepted);
    input.FloatValue = static_cast<float>(typed.Value);
    // The cell shows the text of the value as rounded to float, so it can differ from the digits
    // typed.
    input.CellText = FloatText(input.FloatValue, Separator);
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
            // Trailing zeros are dropped: "$01020000" stores two bytes, while "$010002" is refused
            // above.
            hex.Bytes.resize(zero);
        }
        bytes = std::move(hex.Bytes);
    } else {
        auto latin1 = Utf8ToLatin1(Text);
        if (!latin1) return Refuse("a character has no 8-bit form");
        bytes = std::move(*latin1);
    }
    // The length is counted in stored bytes, one per Latin-1 character or per hex pair.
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
    // An unsigned field wider than 32 bits holds what a non-negative int32_t holds, matching the
    // 31 pattern bits above.
    if (Field.BitCount > 32) return {0, std::numeric_limits<int32_t>::max()};
    return {0, (int64_t{1} << bits) - 1};
}

uint32_t StringCapacity(const FieldInfo &Field) {
    // The capacity is the lesser of the bytes the bits span, rounded up, and BitCount - 1. So 64
    // bits give 8, 8 bits give 1, and 1 bit gives 0.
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

CellInput ParseCellInput(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    switch (Field.Kind) {
    case FieldKind::Text: return ParseString(Field, Text);
    case FieldKind::Float: return ParseFloat(Field, Text, Separator);
    default: return ParseInteger(Field, Text);
    }
}

}  // namespace zebtable
