/*
 * Prints rows as aligned columns: one pass takes each column's width in UTF-8 characters over all
 * rows, header included, and a second pads every cell but the last of its row to that width plus
 * two spaces.
 */
#include "TextTable.h"

#include <algorithm>

namespace zebtool {
namespace {

// Characters of a UTF-8 text: the bytes that do not continue a character.
size_t Characters(const std::string &Text) {
    // Counts bytes whose top two bits are not 10; a two-byte character such as "é" counts as one.
    return static_cast<size_t>(
        std::count_if(Text.begin(), Text.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
}

}  // namespace

void PrintColumns(std::ostream &Out, const std::vector<std::vector<std::string>> &Rows) {
    std::vector<size_t> widths;
    for (const auto &row : Rows) {
        // Rows may differ in length; widths grows to the longest row, new columns starting at 0.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Characters(row[c]));
    }
    for (const auto &row : Rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // The last cell of a row gets no padding, so lines carry no trailing spaces.
            if (c + 1 < row.size()) line.append(widths[c] - Characters(row[c]) + 2, ' ');
        }
        Out << line << '\n';
    }
}

}  // namespace zebtool
