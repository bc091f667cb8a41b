// The workbook's shared string table (the SST record and its CONTINUE
// records), which LABELSST cells refer to by index. The texts are kept as
// UTF-8 in one buffer; its size is bounded by the stream's, whatever count
// the record announces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BiffRecordReader.h"

namespace zebtable::workbook {

class SharedStrings {
  public:
    // Reads the table from the SST record the reader is at, leaving the
    // reader at the last record it used. Raises WorkbookError when the
    // records end before the announced strings do.
    void Read(BiffRecordReader &Reader);

    size_t Count() const { return ends_.size(); }
    // String Index (below Count()), valid while the table lives.
    std::string_view At(size_t Index) const {
        const size_t begin = Index == 0 ? 0 : ends_[Index - 1];
        return std::string_view(text_).substr(begin, ends_[Index] - begin);
    }

  private:
    std::string text_;
    std::vector<size_t> ends_;  // where each string ends in text_
};

}  // namespace zebtable::workbook
