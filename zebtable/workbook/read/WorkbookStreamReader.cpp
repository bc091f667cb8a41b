#include "WorkbookStreamReader.h"

#include <algorithm>

#include "BiffRecords.h"
#include "WorkbookError.h"
#include "formats/Utf8.h"

namespace zebtable::workbook {

using namespace zebtable::formats;
namespace {

constexpr uint8_t WorksheetKind = 0x00;                // BOUNDSHEET's sheet kind
constexpr size_t BoundSheetFixedSize = 4 + 1 + 1 + 2;  // offset, visibility, kind, name's count and option byte

}  // namespace

WorkbookStreamReader::WorkbookStreamReader(compound::RandomAccessInput &Source) : reader_(Source) {
    ReadGlobals();
    MeasureSheet();
    cells_.emplace(reader_, strings_, *sheetOffset_, true);
    havePending_ = cells_->Next(pending_, pendingText_);
}

void WorkbookStreamReader::ReadGlobals() {
    // Looked at before the record is read, whose length means nothing if it is not a BOF.
    if (reader_.PeekId() != RecordId::Bof || !reader_.Next() || reader_.Length() < 4) {
        throw WorkbookError(
            "The workbook stream does not start with a BOF record: it is not an Excel 97-2003 "
            "workbook.");
    }
    if (DecodeU16(reader_.Data()) != Biff8Version) {
        throw WorkbookError("The workbook was written by a version of Excel before 97 (BIFF version " +
                            std::to_string(DecodeU16(reader_.Data()) >> 8) +
                            "), which cannot be read; save it as an Excel 97-2003 workbook.");
    }
    if (DecodeU16(reader_.Data() + 2) != GlobalsSubstream) reader_.Fail("the workbook's globals do not come first");

    bool haveStrings = false;
    for (;;) {
        if (!reader_.Next()) {
            throw WorkbookError("The workbook is damaged: its globals have no EOF record (the stream ends at offset " +
                                std::to_string(reader_.StreamSize()) + ").");
        }
        switch (reader_.Id()) {
        case RecordId::FilePass:
            throw WorkbookError("The workbook is protected by a password; save it without one to read it.");
        case RecordId::BoundSheet: ReadBoundSheet(); break;
        case RecordId::Sst:
            if (haveStrings) reader_.Fail("the workbook has a second shared string table");
            strings_.Read(reader_);
            haveStrings = true;
            break;
        case RecordId::Bof: reader_.Fail("a substream starts inside the workbook's globals");
        case RecordId::Eof:
            if (!sheetOffset_) throw WorkbookError("The workbook has no worksheet.");
            return;
        default: break;
        }
    }
}

// Keeps the first worksheet's entry; charts and macro sheets are passed over.
void WorkbookStreamReader::ReadBoundSheet() {
    const size_t length = reader_.Length();
    const uint8_t *data = reader_.Data();
    if (length < BoundSheetFixedSize) reader_.Fail("it is too short for a sheet's entry");
    if (sheetOffset_ || data[5] != WorksheetKind) return;

    const size_t characters = data[6];
    const bool wide = (data[7] & 0x01) != 0;
    if (length - BoundSheetFixedSize < characters * (wide ? 2 : 1)) reader_.Fail("the sheet's name runs past its end");
    sheetName_.clear();
    Utf16ToUtf8 name(sheetName_);
    for (size_t i = 0; i < characters; ++i) {
        name.Add(wide ? static_cast<char16_t>(DecodeU16(data + BoundSheetFixedSize + 2 * i))
                      : static_cast<char16_t>(data[BoundSheetFixedSize + i]));
    }
    name.Finish();
    sheetOffset_ = DecodeU32(data);
}

void WorkbookStreamReader::MeasureSheet() {
    SheetCells cells(reader_, strings_, *sheetOffset_, false);
    CellPosition at;
    std::string unused;
    bool any = false;
    uint32_t lastRow = 0, lastColumn = 0;
    while (cells.Next(at, unused)) {
        if (any && at.Row < lastRow) {
            reader_.Fail("its cell in row " + std::to_string(at.Row + 1) + " comes after cells of row " +
                         std::to_string(lastRow + 1) + "; cells out of row order cannot be read");
        }
        lastRow = at.Row;
        lastColumn = any ? std::max(lastColumn, at.Column) : at.Column;
        any = true;
    }
    rows_ = any ? lastRow + size_t{1} : 0;
    columns_ = any ? lastColumn + size_t{1} : 0;
}

bool WorkbookStreamReader::ReadRow(std::vector<std::string> &Row) {
    if (failure_) throw WorkbookError(*failure_);
    try {
        return FillRow(Row);
    } catch (const WorkbookError &error) {
        failure_ = error.what();
        throw;
    }
}

bool WorkbookStreamReader::FillRow(std::vector<std::string> &Row) {
    if (nextRow_ == rows_) return false;
    Row.resize(columns_);
    for (std::string &text : Row) text.clear();
    while (havePending_ && pending_.Row == nextRow_) {
        if (pending_.Column >= columns_) break;  // beyond what the measuring pass saw: reported below
        Row[pending_.Column].swap(pendingText_);
        havePending_ = cells_->Next(pending_, pendingText_);
    }
    // The measuring pass saw each cell inside the extent and in row order;
    // the same stream read again cannot differ.
    if (havePending_ && (pending_.Row <= nextRow_ || pending_.Row >= rows_)) {
        throw WorkbookError("The workbook changed while it was read: its cell in row " +
                            std::to_string(pending_.Row + 1) + ", column " + std::to_string(pending_.Column + 1) +
                            " was not there when it was opened.");
    }
    ++nextRow_;
    return true;
}

}  // namespace zebtable::workbook
