// The data files an import reads: CSV, TSV, and the first sheet of an Excel
// 97-2003 workbook (as the export writes them, or as a spreadsheet program
// saves them), all as rows of UTF-8 texts, one row at a time. Everything in
// such a file is untrusted: a malformed file raises ActionError saying where
// and what is wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zebtable {

enum class DataFormat { Csv, Tsv, Workbook };

// "csv", "tsv" or "xls"; none for any other name.
std::optional<DataFormat> DataFormatNamed(std::string_view Name);

// Override when given, otherwise the format the file's extension names (.xls
// a workbook, .csv CSV, .tsv, .tab and .txt TSV). Raises ActionError when the
// extension names none.
DataFormat DataFormatOfPath(const std::string &Path, std::optional<DataFormat> Override = std::nullopt);

// Whether this build reads workbooks (all do unless built without
// ZEB_FORMATS_WORKBOOK).
bool WorkbookImportAvailable();

class DataFile {
  public:
    // Opens the file. Raises FileActionError when it cannot be read, and
    // ActionError when it is no workbook (for DataFormat::Workbook) or this
    // build reads no workbooks.
    static std::unique_ptr<DataFile> Open(const std::string &Path, DataFormat Format);
    virtual ~DataFile() = default;

    // Replaces Row with the next row's texts and returns true, or returns
    // false after the last row. Raises ActionError on malformed data, naming
    // the file and the place.
    virtual bool ReadRow(std::vector<std::string> &Row) = 0;

    // Where the row last read begins, for reports: its line in a text file,
    // its row number in a sheet.
    virtual uint64_t RowLine() const = 0;

    const std::string &Path() const { return path_; }

  protected:
    explicit DataFile(std::string Path) : path_(std::move(Path)) {}

  private:
    std::string path_;
};

}  // namespace zebtable
