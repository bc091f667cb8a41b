/*
 * Turns the text typed into a column's filter box into a ColumnFilter, and keeps the records whose
 * cells pass every active filter. Parse trims the text, then builds a contains test or an
 * ECMAScript regex for a text field, or one comparison or a two-bound range for a number field; a
 * number that does not parse leaves the filter inactive with an error. FilterRecords walks the
 * given order and tests each record against each active filter. Comparing filters take the cell's
 * number from TableCells; other filters test the cell's text through Matches.
 */
#include "cells/CellFilter.h"

#include <charconv>

#include "cells/CellNumbers.h"
#include "cells/CellSearch.h"
#include "cells/TableCells.h"

namespace zebtable {
namespace {

// Only spaces are removed; tabs and other blanks stay and make the number fail to parse.
std::string_view Trim(std::string_view Text) {
    while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
    return Text;
}

// A number typed into a filter box of Field: as cells take numbers, hex
// without a sign being the field's bit pattern; any size.
bool ParseNumber(const FieldInfo &Field, std::string_view Text, std::string_view Separator, long double &Value) {
    // Anything short of a complete number (empty, unfinished or invalid) is not a filter value.
    if (Field.Kind == FieldKind::Float) {
        const FloatInput input = ParseFloatInput(Text, Separator);
        Value = input.Value;
        return input.State == FloatInput::Number;
    }
    const IntegerInput input = ParseIntegerInput(Text);
    // A magnitude beyond 64 bits is refused, not clamped.
    if (input.State != IntegerInput::Number || input.TooLarge) return false;
    Value = static_cast<long double>(input.Magnitude);
    const uint32_t bits = Field.BitCount;
    // Unsigned hex on a signed field with its top bit set reads as two's complement. Example:
    // "$FFB" on 12 bits is 4091; bit 11 is set, so the value is 4091 - 4096 = -5. For 64 bits,
    // 2^64 is written out because shifting by 64 is undefined.
    if (input.Hex && !input.Signed && Field.Kind == FieldKind::Signed && bits > 0 && bits <= 64 &&
        ((input.Magnitude >> (bits - 1)) & 1) != 0)
        Value -= static_cast<long double>(bits == 64 ? 18446744073709551616.0L
                                                     : static_cast<long double>(uint64_t{1} << bits));
    // A typed "-" negates the value after any two's-complement step.
    if (input.Negative) Value = -Value;
    return true;
}

// The number a cell of a number column shows.
bool CellValue(std::string_view Text, bool Integers, std::string_view Separator, long double &Value) {
    // An integer cell must be an optional "-" and decimal digits only. A lone "-" fails the first
    // == last test.
    if (Integers) {
        const bool negative = !Text.empty() && Text.front() == '-';
        uint64_t magnitude = 0;
        const char *first = Text.data() + (negative ? 1 : 0), *last = Text.data() + Text.size();
        const auto [end, error] = std::from_chars(first, last, magnitude);
        if (error != std::errc() || end != last || first == last) return false;
        Value = negative ? -static_cast<long double>(magnitude) : static_cast<long double>(magnitude);
        return true;
    }
    // Float cells also accept "INF" and "-INF" here.
    const auto number = CellNumber(Text, Separator);
    if (!number) return false;
    Value = *number;
    return true;
}

}  // namespace

ColumnFilter ColumnFilter::Parse(const FieldInfo &Field, std::string_view Text, std::string_view Separator) {
    ColumnFilter filter;
    Text = Trim(Text);
    // An empty box yields the default filter: kind None, no error.
    if (Text.empty()) return filter;
    if (Field.Kind == FieldKind::Text) {
        // Only text that both starts and ends with "/" is a regex, so "/abc" is a contains test
        // for four characters. "//" gives an empty pattern, which matches every cell.
        if (Text.size() >= 2 && Text.front() == '/' && Text.back() == '/') {
            try {
                filter.regex_ = std::make_shared<const std::regex>(std::string(Text.substr(1, Text.size() - 2)),
                                                                   std::regex::ECMAScript);
                filter.kind_ = Kind::Regex;
            } catch (const std::regex_error &Error) {
                // The kind stays None, so the filter is inactive but Error reports why.
                filter.error_ = std::string("not a regular expression: ") + Error.what();
            }
            return filter;
        }
        filter.kind_ = Kind::Contains;
        filter.needle_ = std::string(Text);
        return filter;
    }

    // Every kind other than Float counts as integers. This flag and the separator are kept for
    // Matches, which reparses cell text.
    filter.integers_ = Field.Kind != FieldKind::Float;
    filter.separator_ = std::string(Separator);
    // The kind is reset because the range path may already have set it to Compare.
    const auto fail = [&filter](std::string Why) {
        filter.kind_ = Kind::None;
        filter.error_ = std::move(Why);
        return filter;
    };
    // The first ".." splits the text. "5..10" gives >= 5 and <= 10, "5.." only >= 5, and "..10"
    // only <= 10.
    if (const size_t dots = Text.find(".."); dots != std::string_view::npos) {
        const std::string_view low = Trim(Text.substr(0, dots)), high = Trim(Text.substr(dots + 2));
        if (low.empty() && high.empty()) return fail("a range needs a number on at least one side");
        filter.kind_ = Kind::Compare;
        if (!low.empty()) {
            if (!ParseNumber(Field, low, Separator, filter.first_)) return fail("not a number: " + std::string(low));
            filter.firstOp_ = Op::GreaterEqual;
        }
        if (!high.empty()) {
            // With no low bound, the high bound takes the first slot, so Compare checks a single
            // condition.
            long double &bound = low.empty() ? filter.first_ : filter.second_;
            if (!ParseNumber(Field, high, Separator, bound)) return fail("not a number: " + std::string(high));
            (low.empty() ? filter.firstOp_ : filter.secondOp_) = Op::LessEqual;
            filter.hasSecond_ = !low.empty();
        }
        return filter;
    }
    struct Operator {
        std::string_view Text;
        Op Code;
    };
    // Two-character operators come before their one-character prefixes, so "<=5" is not read as
    // "<" followed by "=5".
    static constexpr Operator operators[] = {{"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                                             {"=", Op::Equal},     {"<", Op::Less},       {">", Op::Greater}};
    // A number with no operator means equality.
    filter.firstOp_ = Op::Equal;
    for (const Operator &op : operators) {
        if (Text.starts_with(op.Text)) {
            filter.firstOp_ = op.Code;
            Text = Trim(Text.substr(op.Text.size()));
            break;
        }
    }
    // An operator alone, such as "<", leaves empty text, which fails here.
    if (!ParseNumber(Field, Text, Separator, filter.first_)) return fail("not a number: " + std::string(Text));
    filter.kind_ = Kind::Compare;
    return filter;
}

// Both conditions must hold; a single condition ignores the second slot.
bool ColumnFilter::Compare(long double Value) const {
    const auto holds = [Value](Op Code, long double Bound) {
        switch (Code) {
        case Op::Equal: return Value == Bound;
        case Op::NotEqual: return Value != Bound;
        case Op::Less: return Value < Bound;
        case Op::LessEqual: return Value <= Bound;
        case Op::Greater: return Value > Bound;
        case Op::GreaterEqual: return Value >= Bound;
        }
        return false;
    };
    return holds(firstOp_, first_) && (!hasSecond_ || holds(secondOp_, second_));
}

bool ColumnFilter::Matches(std::string_view CellText) const {
    switch (kind_) {
    // An inactive filter keeps every cell.
    case Kind::None: return true;
    case Kind::Contains: return CellMatches(CellText, needle_, {});
    case Kind::Regex: return std::regex_search(CellText.begin(), CellText.end(), *regex_);
    case Kind::Compare: {
        long double value = 0;
        // A cell that is not a number fails every comparison, "<>" included.
        return CellValue(CellText, integers_, separator_, value) && Compare(value);
    }
    }
    return true;
}

std::vector<uint32_t> FilterRecords(const TableCells &Cells, const std::vector<ColumnFilter> &Filters,
                                    const std::vector<uint32_t> &Order) {
    std::vector<int> active;
    // Filters beyond the field count are ignored; fields beyond Filters.size() are not filtered.
    for (size_t f = 0; f < Filters.size() && f < static_cast<size_t>(Cells.FieldCount()); ++f)
        if (Filters[f].IsActive()) active.push_back(static_cast<int>(f));
    // With no active filter, the order comes back unchanged.
    if (active.empty()) return Order;
    std::vector<uint32_t> kept;
    for (const uint32_t record : Order) {
        bool keep = true;
        for (const int f : active) {
            const ColumnFilter &filter = Filters[static_cast<size_t>(f)];
            // Compare filters use the cell's number directly rather than parsing its text again.
            const bool matches = filter.ComparesNumbers()
                                     ? filter.MatchesNumber(Cells.CellNumber(f, static_cast<int>(record)))
                                     : filter.Matches(Cells.CellText(f, static_cast<int>(record)));
            if (!matches) {
                keep = false;
                // The first failing filter drops the record; the rest are not tested.
                break;
            }
        }
        if (keep) kept.push_back(record);
    }
    return kept;
}

}  // namespace zebtable
