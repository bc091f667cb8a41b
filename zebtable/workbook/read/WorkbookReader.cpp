#include "WorkbookReader.h"

#include "CompoundFileStream.h"
#include "WorkbookStreamReader.h"

namespace zebtable::workbook {

// The stream first: the reader reads from it until it goes.
struct WorkbookReader::Impl {
    explicit Impl(std::unique_ptr<workbook::CompoundFileStream> Opened) : Stream(std::move(Opened)), Sheet(*Stream) {}

    std::unique_ptr<workbook::CompoundFileStream> Stream;
    workbook::WorkbookStreamReader Sheet;
};

WorkbookReader::WorkbookReader(std::unique_ptr<Impl> Opened) : impl_(std::move(Opened)) {}
WorkbookReader::WorkbookReader(WorkbookReader &&) noexcept = default;
WorkbookReader &WorkbookReader::operator=(WorkbookReader &&) noexcept = default;
WorkbookReader::~WorkbookReader() = default;

WorkbookReader WorkbookReader::OpenFile(const std::string &Path) {
    return WorkbookReader(std::make_unique<Impl>(workbook::CompoundFileStream::OpenFile(Path)));
}

WorkbookReader WorkbookReader::OpenBytes(std::span<const uint8_t> Bytes) {
    return WorkbookReader(std::make_unique<Impl>(workbook::CompoundFileStream::OpenBytes(Bytes)));
}

const std::string &WorkbookReader::SheetName() const { return impl_->Sheet.SheetName(); }
size_t WorkbookReader::RowCount() const { return impl_->Sheet.RowCount(); }
size_t WorkbookReader::ColumnCount() const { return impl_->Sheet.ColumnCount(); }
bool WorkbookReader::ReadRow(std::vector<std::string> &Row) { return impl_->Sheet.ReadRow(Row); }
size_t WorkbookReader::RowNumber() const { return impl_->Sheet.RowNumber(); }

}  // namespace zebtable::workbook
