// The filter of one column, as typed into its box: for a number column a
// comparison ("=", "<>", "<", "<=", ">", ">=" and a number; a number alone
// means "="), or a range "a..b" (either end may be left open), numbers typed
// as cells take them (hex too); for a text column, text that the cell holds
// in any letter case, or "/regex/" that matches part of it. An empty box
// filters nothing; a box that is none of these filters nothing and says why.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"

namespace zebtable {

class TableCells;

class ColumnFilter {
  public:
    ColumnFilter() = default;
    static ColumnFilter Parse(const FieldInfo &Field, std::string_view Text, std::string_view Separator);

    bool IsActive() const { return kind_ != Kind::None; }
    // Why the text is no filter; empty when it is one (or empty).
    const std::string &Error() const { return error_; }
    bool Matches(std::string_view CellText) const;
    // Whether a number column's filter compares; then the cell's number
    // decides (none: a cell that is no number, which no comparison keeps).
    bool ComparesNumbers() const { return kind_ == Kind::Compare; }
    bool MatchesNumber(std::optional<long double> Number) const { return Number && Compare(*Number); }

  private:
    enum class Kind { None, Compare, Contains, Regex };
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    bool Compare(long double Value) const;

    Kind kind_ = Kind::None;
    std::string error_;
    // Compare: one or two conditions (a range has two).
    Op firstOp_ = Op::Equal, secondOp_ = Op::Equal;
    long double first_ = 0, second_ = 0;
    bool hasSecond_ = false;
    bool integers_ = false;
    std::string separator_;
    std::string needle_;  // Contains: folded
    std::shared_ptr<const std::regex> regex_;
};

// The records, in the order given, whose cells match the filter of their
// field; Filters holds one filter per field (or none for the rest).
std::vector<uint32_t> FilterRecords(const TableCells &Cells, const std::vector<ColumnFilter> &Filters,
                                    const std::vector<uint32_t> &Order);

}  // namespace zebtable
