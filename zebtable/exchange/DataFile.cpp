/*
 * Opens an import's data file behind DataFile's row interface, choosing a delimited reader or, in
 * builds with the workbook reader, a workbook reader. The format comes from an override or from
 * the path's extension. A path that cannot be read is refused with the system's reason before any
 * reader is built, and each reader's own errors become ActionError naming the file.
 */
#include "exchange/DataFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/ActionError.h"
#include "core/Messages.h"
#include "formats/DelimitedReader.h"
#if defined(ZEB_HAVE_WORKBOOK_READER)
#include "workbook/read/WorkbookReader.h"
#endif

namespace zebtable {
namespace {

// Large reads: an import of a big table reads tens of megabytes.
constexpr size_t ReadBufferBytes = size_t{1} << 20;

bool HasWorkbookExtension(const std::string &Path) {
    const size_t dot = Path.rfind('.');
    // The dot must lie after the last slash or backslash, so a dot in a folder name
    // ("dir.xls/data") is not taken for an extension.
    const size_t slash = Path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = Path.substr(dot + 1);
    for (char &c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == "xls";
}

// Raises FileActionError, with the system's reason, unless Path names a
// file that can be read: a folder, or a file that is missing or may not be
// read, cannot be imported.
void RequireReadableFile(const std::string &Path) {
    std::error_code error;
    const auto status = std::filesystem::status(Path, error);
    // A folder is refused by its status, with the reason "is a directory", before an open is
    // tried.
    if (!error && std::filesystem::is_directory(status)) error = std::make_error_code(std::errc::is_a_directory);
    if (!error) {
        // errno is cleared so that the reason reported is the failed open's own. When the open
        // leaves errno at zero, the reason becomes permission denied (EACCES).
        errno = 0;
        if (std::ifstream(Path, std::ios::binary)) return;
        error = std::error_code(errno ? errno : EACCES, std::generic_category());
    }
    throw FileActionError(messages::DataFileCannotOpen(Path, error.message()));
}

class DelimitedFile : public DataFile {
  public:
    DelimitedFile(const std::string &Path, formats::DelimitedFormat Format)
        : DataFile(Path), input_(Opened(Path)), format_(Format), reader_(input_, Format, {}, ReadBufferBytes) {}

    bool ReadRow(std::vector<std::string> &Row) override {
        try {
            return reader_.ReadRow(Row);
        } catch (const formats::DelimitedError &Error) {
            throw ActionError(messages::DataFileInvalid(Path(), formats::NameOf(format_), Error.what()));
        }
    }
    uint64_t RowLine() const override { return reader_.RowLine(); }

  private:
    static std::ifstream Opened(const std::string &Path) {
        RequireReadableFile(Path);
        std::ifstream input(Path, std::ios::binary);
        // The check above and this open are separate steps; a failure here is reported without a
        // system reason.
        if (!input) throw FileActionError(messages::DataFileCannotOpen(Path));
        return input;
    }

    std::ifstream input_;
    formats::DelimitedFormat format_;
    formats::DelimitedReader reader_;
};

#if defined(ZEB_HAVE_WORKBOOK_READER)
class WorkbookFile : public DataFile {
  public:
    explicit WorkbookFile(const std::string &Path) : DataFile(Path), reader_(Open(Path)) {}

    bool ReadRow(std::vector<std::string> &Row) override {
        try {
            return reader_.ReadRow(Row);
        } catch (const workbook::WorkbookError &Error) {
            throw ActionError(messages::WorkbookUnreadable(Path(), Error.what()));
        }
    }
    uint64_t RowLine() const override { return reader_.RowNumber(); }

  private:
    // The readability check runs first, so a missing or forbidden path gets the system's reason
    // rather than a workbook error.
    static workbook::WorkbookReader Open(const std::string &Path) {
        RequireReadableFile(Path);
        try {
            return workbook::WorkbookReader::OpenFile(Path);
        } catch (const workbook::WorkbookError &Error) {
            throw ActionError(messages::WorkbookUnreadable(Path, Error.what()));
        }
    }
    workbook::WorkbookReader reader_;
};
#endif

}  // namespace

std::optional<DataFormat> DataFormatNamed(std::string_view Name) {
    if (Name == "csv") return DataFormat::Csv;
    if (Name == "tsv") return DataFormat::Tsv;
    if (Name == "xls") return DataFormat::Workbook;
    return std::nullopt;
}

DataFormat DataFormatOfPath(const std::string &Path, std::optional<DataFormat> Override) {
    if (Override) return *Override;
    if (HasWorkbookExtension(Path)) return DataFormat::Workbook;
    try {
        // FormatOfPath raises std::invalid_argument for an extension it does not know, and that
        // becomes the user-facing ActionError.
        return formats::FormatOfPath(Path) == formats::DelimitedFormat::Csv ? DataFormat::Csv : DataFormat::Tsv;
    } catch (const std::invalid_argument &) {
        throw ActionError(messages::FormatUnknown(Path));
    }
}

bool WorkbookImportAvailable() {
#if defined(ZEB_HAVE_WORKBOOK_READER)
    return true;
#else
    return false;
#endif
}

std::unique_ptr<DataFile> DataFile::Open(const std::string &Path, DataFormat Format) {
    switch (Format) {
    case DataFormat::Csv: return std::make_unique<DelimitedFile>(Path, formats::DelimitedFormat::Csv);
    case DataFormat::Tsv: return std::make_unique<DelimitedFile>(Path, formats::DelimitedFormat::Tsv);
    case DataFormat::Workbook:
#if defined(ZEB_HAVE_WORKBOOK_READER)
        return std::make_unique<WorkbookFile>(Path);
#else
        throw ActionError(std::string(messages::WorkbookReadUnavailable));
#endif
    }
    // Reached only for a DataFormat value that is not one of the enumerators.
    throw std::logic_error("unknown data format");
}

}  // namespace zebtable
