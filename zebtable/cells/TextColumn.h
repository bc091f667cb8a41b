// The texts of one column of cells: one block of UTF-8 bytes and the end of
// every cell in it, so that a column of 65,535 cells is two allocations, not
// 65,535. Cells are appended in record order and never move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zebtable {

class TextColumn {
  public:
    size_t CellCount() const { return ends_.size(); }
    std::string_view Cell(size_t Index) const;

    // Reserves room for the cells to come.
    void Reserve(size_t Cells, size_t Bytes);
    // Room for up to Max bytes of the next cell; write them, then EndCell
    // with the number written.
    // Both inline: a column's loop calls them once a cell.
    char *Extend(size_t Max) {
        if (capacity_ - size_ < Max) Grow(size_ + Max);
        return text_.get() + size_;
    }
    void EndCell(size_t Used) {
        size_ += Used;
        ends_.push_back(static_cast<uint32_t>(size_));
    }
    void AppendCell(std::string_view Text);
    // Forgets every cell and keeps the room, so that one column can hold one
    // row's texts after another without allocating again.
    void Clear() {
        size_ = 0;
        ends_.clear();
    }

    size_t MemoryUsed() const { return capacity_ + ends_.capacity() * sizeof(uint32_t); }

    // All texts one after another, and the cell whose text holds byte
    // Offset of them, for searching a whole column at once.
    std::string_view Text() const { return {text_.get(), size_}; }
    size_t CellAt(size_t Offset) const;
    size_t CellBegin(size_t Index) const { return Index ? ends_[Index - 1] : 0; }

  private:
    void Grow(size_t Needed);

    std::unique_ptr<char[]> text_;
    size_t size_ = 0, capacity_ = 0;
    std::vector<uint32_t> ends_;
};

}  // namespace zebtable
