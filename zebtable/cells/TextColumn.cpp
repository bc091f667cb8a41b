/*
 * Stores a column's cell texts in one growing byte block, with a vector of running end offsets:
 * cell i spans from the end before it (or 0) to ends_[i]. Grow replaces the block, so a view from
 * Cell or Text stays valid only until an append that grows it.
 */
#include "cells/TextColumn.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zebtable {

std::string_view TextColumn::Cell(size_t Index) const {
    // An index past the last cell gives an empty view rather than failing.
    if (Index >= ends_.size()) return {};
    const size_t begin = Index ? ends_[Index - 1] : 0;
    return {text_.get() + begin, ends_[Index] - begin};
}

size_t TextColumn::CellAt(size_t Offset) const {
    // upper_bound finds the first end above Offset. With ends 3 and 7, offset 2 is in cell 0 and
    // offset 3 in cell 1; an offset at or past the last end gives CellCount.
    return static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), Offset) - ends_.begin());
}

void TextColumn::Reserve(size_t Cells, size_t Bytes) {
    ends_.reserve(Cells);
    if (Bytes > capacity_) Grow(Bytes);
}

void TextColumn::AppendCell(std::string_view Text) {
    // An empty text may come before the column has any room: no copy then.
    if (!Text.empty()) std::memcpy(Extend(Text.size()), Text.data(), Text.size());
    EndCell(Text.size());
}

void TextColumn::Grow(size_t Needed) {
    // Cell ends are 32-bit offsets.
    if (Needed > std::numeric_limits<uint32_t>::max()) throw std::length_error("a column's texts exceed 4 GB");
    // Room starts at 4096 bytes and doubles until it covers Needed: needing 10000 from empty gives
    // 16384.
    size_t capacity = capacity_ ? capacity_ : 4096;
    while (capacity < Needed) capacity *= 2;
    auto text = std::make_unique_for_overwrite<char[]>(capacity);
    // Only the size_ bytes in use are copied; the rest of the new block is left unset.
    if (size_) std::memcpy(text.get(), text_.get(), size_);
    text_ = std::move(text);
    capacity_ = capacity;
}

}  // namespace zebtable
