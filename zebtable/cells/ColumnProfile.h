// The profile of a table's columns over their live records: how many, how
// many distinct values, the least, the greatest and the mean, the most
// frequent values with their counts and a histogram of the values, all from
// the cells a grid holds (TableCells) without asking the library again.
// Numbers kept as their 32 bits are counted by a radix sort of those bits,
// so that every column of a table of 65,535 records profiles in about the
// time the grid takes to read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zebtable {

class TableCells;

inline constexpr size_t ProfileTopValues = 10;
inline constexpr size_t ProfileHistogramBins = 20;

struct ValueCount {
    std::string Text;  // as the grid shows the value
    uint64_t Count = 0;
    bool operator==(const ValueCount &) const = default;
};

struct ColumnProfile {
    std::string Field;      // as shown
    uint64_t Live = 0;      // live records
    uint64_t Distinct = 0;  // distinct texts among them
    // Over the live cells that are numbers (none for a field of texts,
    // even one that reads as a number, or one whose cells are all no number): as the grid shows them, and the
    // mean to 6 significant digits.
    std::optional<std::string> Minimum, Maximum, Mean;
    // For a field of texts, which has no numbers: the length in bytes of
    // its shortest and its longest live text.
    std::optional<uint64_t> ShortestText, LongestText;
    // The most frequent values, most frequent first, ties by value (numbers
    // by their order, texts by their bytes).
    std::vector<ValueCount> Top;
    // Counts of the numbers in ProfileHistogramBins equal bins from Minimum
    // to Maximum; empty without numbers.
    std::vector<uint64_t> Histogram;
    bool operator==(const ColumnProfile &) const = default;
};

ColumnProfile ProfileColumn(const TableCells &Cells, int Field);
std::vector<ColumnProfile> ProfileTable(const TableCells &Cells);

}  // namespace zebtable
