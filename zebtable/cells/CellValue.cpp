#include "cells/CellValue.h"

#include <bit>
#include <charconv>
#include <limits>

#include "cells/CellNumbers.h"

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
            value.Float = std::numeric_limits<double>::quiet_NaN();
            return value;
        }
        const auto number = CellNumber(Text, ".");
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
        value.Float = std::bit_cast<float>(Bits);
        break;
    default:
        value.What = CellValue::Type::Unsigned;
        value.Unsigned = Bits;
        break;
    }
    return value;
}

}  // namespace zebtable
