#include "cells/CellValue.h"

#include <charconv>
#include <optional>

#include "cells/CellNumbers.h"
#include "cells/ExactFloat.h"
#include "core/HexText.h"

namespace zebtable {
namespace {

CellValue TextValue(std::string_view Text) {
    CellValue value;
    value.Text = std::string(Text);
    return value;
}

template <typename Number>
bool ParseWhole(std::string_view Text, Number &Out) {
    const char *end = Text.data() + Text.size();
    const auto [stop, error] = std::from_chars(Text.data(), end, Out);
    return error == std::errc() && stop == end && !Text.empty();
}

// The bit pattern of a float field's exact form ("$" and hex digits, at
// most 64 bits); none for any other text.
std::optional<uint64_t> ExactPattern(std::string_view Text) {
    if (Text.size() < 2 || Text.size() > 17 || Text.front() != '$') return std::nullopt;
    uint64_t bits = 0;
    for (const char c : Text.substr(1)) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        bits = bits << 4 | static_cast<uint64_t>(digit);
    }
    return bits;
}

}  // namespace

CellValue ValueOfCellText(FieldKind Kind, std::string_view Text) {
    CellValue value;
    switch (Kind) {
    case FieldKind::Signed:
        value.What = CellValue::Type::Signed;
        if (!ParseWhole(Text, value.Signed)) return TextValue(Text);
        return value;
    case FieldKind::Unsigned:
        value.What = CellValue::Type::Unsigned;
        if (!ParseWhole(Text, value.Unsigned)) return TextValue(Text);
        return value;
    case FieldKind::Float: {
        value.What = CellValue::Type::Float;
        if (Text == "NAN") {
            value.Float = WidenFloat(TypedNaN);
            return value;
        }
        // The exact form: the value of the field's low 32 bits, as the grid
        // shows it, with the sign of zero and a NaN's payload.
        if (const std::optional<uint64_t> bits = ExactPattern(Text)) {
            value.Float = WidenFloat(static_cast<uint32_t>(*bits));
            return value;
        }
        const auto number = CellNumber(Text, FullStop);
        if (!number) return TextValue(Text);
        // The text has 15 significant digits: rounded to a single it is the
        // single the field holds.
        value.Float = static_cast<float>(*number);
        return value;
    }
    case FieldKind::Text: break;
    }
    return TextValue(Text);
}

CellValue ValueOfCellBits(FieldKind Kind, uint32_t Bits) {
    CellValue value;
    switch (Kind) {
    case FieldKind::Signed:
        value.What = CellValue::Type::Signed;
        value.Signed = static_cast<int32_t>(Bits);
        break;
    case FieldKind::Float:
        value.What = CellValue::Type::Float;
        value.Float = WidenFloat(Bits);
        break;
    default:
        value.What = CellValue::Type::Unsigned;
        value.Unsigned = Bits;
        break;
    }
    return value;
}

}  // namespace zebtable
