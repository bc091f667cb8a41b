// The failure of reading a workbook: a file that cannot be opened, is not an
// Excel 97-2003 workbook, or is damaged. The text says what is wrong and,
// for a damaged workbook stream, at which record and offset.
#pragma once

#include <stdexcept>

namespace zebtable::workbook {

class WorkbookError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zebtable::workbook
