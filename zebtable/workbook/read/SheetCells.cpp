#include "SheetCells.h"

#include <bit>
#include <cstdio>

#include "BiffRecords.h"
#include "ContinuedRecord.h"
#include "WorkbookError.h"
#include "formats/ExchangeNumbers.h"

namespace zebtable::workbook {

using namespace zebtable::formats;
namespace {

// Sizes of the fixed parts of the cell records: the row, the column and the
// cell format (6 bytes), then the value.
constexpr size_t CellHeaderSize = 6;
constexpr size_t LabelSstSize = CellHeaderSize + 4;
constexpr size_t NumberSize = CellHeaderSize + 8;
constexpr size_t RkSize = CellHeaderSize + 4;
constexpr size_t BoolErrSize = CellHeaderSize + 2;
constexpr size_t FormulaSize = CellHeaderSize + 8 + 2 + 4 + 2;  // result, options, cache, formula length
constexpr size_t MulRkValueSize = 6;                            // cell format and RK value
constexpr size_t MulRkFixedSize = 4 + 2;                        // row and first column; last column

// A formula result whose last two bytes are 0xFFFF is not a number: its
// first byte tells what it is.
constexpr uint16_t FormulaResultNotNumber = 0xFFFF;
enum FormulaResultKind : uint8_t { StringResult = 0, BooleanResult = 1, ErrorResult = 2, EmptyResult = 3 };

std::string Hex(unsigned Value, int Digits = 2) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", Digits, Value);
    return text;
}

// The number an RK value holds: 30 bits of a signed integer or the high 30
// bits of a double, divided by 100 when the lowest bit says so.
double RkNumber(uint32_t Rk) {
    const double value = (Rk & 0x02) != 0 ? static_cast<double>(static_cast<int32_t>(Rk) >> 2)
                                          : std::bit_cast<double>(static_cast<uint64_t>(Rk & 0xFFFFFFFCu) << 32);
    return (Rk & 0x01) != 0 ? value / 100 : value;
}

const char *BooleanText(uint8_t Value) { return Value != 0 ? "TRUE" : "FALSE"; }

// The text a spreadsheet shows for an error value; null for an unknown code.
const char *ErrorText(uint8_t Code) {
    switch (Code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return nullptr;
    }
}

}  // namespace

SheetCells::SheetCells(BiffRecordReader &Reader, const SharedStrings &Strings, uint64_t Offset, bool WantTexts)
    : reader_(Reader), strings_(Strings), wantTexts_(WantTexts) {
    reader_.Seek(Offset);
    if (!reader_.Next() || reader_.Id() != RecordId::Bof) {
        throw WorkbookError("The workbook is damaged: its sheet should start at offset " + std::to_string(Offset) +
                            " of the " + std::to_string(reader_.StreamSize()) +
                            "-byte workbook stream, but no BOF record is there.");
    }
    if (reader_.Length() < 4) reader_.Fail("it is too short to say what the sheet is");
    const uint16_t version = DecodeU16(reader_.Data());
    const uint16_t kind = DecodeU16(reader_.Data() + 2);
    if (version != Biff8Version || kind != WorksheetSubstream) {
        reader_.Fail("the first sheet is not an Excel 97-2003 worksheet (version " + Hex(version, 4) + ", kind " +
                     Hex(kind, 4) + ")");
    }
}

bool SheetCells::Next(CellPosition &At, std::string &Text) {
    if (TakeMulRk(At, Text)) return true;
    while (NextRecord()) {
        switch (reader_.Id()) {
        case RecordId::LabelSst:
        case RecordId::Label:
        case RecordId::Number:
        case RecordId::Rk:
        case RecordId::BoolErr:
        case RecordId::Formula: ReadCell(At, Text); return true;
        case RecordId::MulRk: {
            const size_t length = reader_.Length();
            if (length < MulRkFixedSize + MulRkValueSize || (length - MulRkFixedSize) % MulRkValueSize != 0) {
                reader_.Fail("its length " + std::to_string(length) + " is not that of a list of RK values");
            }
            const CellPosition first = PositionOf(reader_.Data());
            const size_t count = (length - MulRkFixedSize) / MulRkValueSize;
            const uint16_t lastColumn = DecodeU16(reader_.Data() + length - 2);
            if (lastColumn != first.Column + count - 1 || lastColumn >= MaxColumns) {
                reader_.Fail("its " + std::to_string(count) + " values from column " + std::to_string(first.Column) +
                             " do not end at its last column " + std::to_string(lastColumn) + " inside the sheet's " +
                             std::to_string(MaxColumns));
            }
            mulRk_.assign(reader_.Data(), reader_.Data() + length);
            mulRkCount_ = count;
            mulRkNext_ = 0;
            TakeMulRk(At, Text);
            return true;
        }
        default: break;  // formats, blank cells, layout: no value
        }
    }
    return false;
}

// Reads the next record of the sheet itself, passing over embedded
// substreams (a chart's BOF to its EOF). False at the sheet's EOF.
bool SheetCells::NextRecord() {
    if (ended_) return false;
    int depth = 0;
    for (;;) {
        if (!reader_.Next()) {
            throw WorkbookError("The workbook is damaged: the stream ends (at offset " +
                                std::to_string(reader_.StreamSize()) + ") before its sheet's EOF record.");
        }
        if (reader_.Id() == RecordId::Bof) {
            ++depth;
        } else if (reader_.Id() == RecordId::Eof) {
            if (depth == 0) {
                ended_ = true;
                return false;
            }
            --depth;
        } else if (depth == 0) {
            return true;
        }
    }
}

bool SheetCells::TakeMulRk(CellPosition &At, std::string &Text) {
    if (mulRkNext_ == mulRkCount_) return false;
    At = PositionOf(mulRk_.data());
    At.Column += static_cast<uint32_t>(mulRkNext_);
    if (wantTexts_) {
        Text = CellNumberText(RkNumber(DecodeU32(mulRk_.data() + 4 + mulRkNext_ * MulRkValueSize + 2)));
    }
    ++mulRkNext_;
    return true;
}

CellPosition SheetCells::PositionOf(const uint8_t *Data) const {
    const CellPosition at{DecodeU16(Data), DecodeU16(Data + 2)};
    if (at.Column >= MaxColumns) {
        reader_.Fail("its column " + std::to_string(at.Column) + " is beyond the sheet's " +
                     std::to_string(MaxColumns) + " columns");
    }
    return at;
}

void SheetCells::RequireLength(size_t Length) const {
    if (reader_.Length() < Length) {
        reader_.Fail("it is " + std::to_string(reader_.Length()) + " bytes long; a cell of its kind takes " +
                     std::to_string(Length));
    }
}

void SheetCells::ReadCell(CellPosition &At, std::string &Text) {
    const uint8_t *data = reader_.Data();
    switch (reader_.Id()) {
    case RecordId::LabelSst: {
        RequireLength(LabelSstSize);
        At = PositionOf(data);
        const uint32_t index = DecodeU32(data + CellHeaderSize);
        if (index >= strings_.Count()) {
            reader_.Fail("it refers to shared string " + std::to_string(index) + ", but the table holds " +
                         std::to_string(strings_.Count()));
        }
        if (wantTexts_) Text.assign(strings_.At(index));
        return;
    }
    case RecordId::Label: {
        RequireLength(CellHeaderSize + 3);  // and a string's count and option byte at least
        At = PositionOf(data);
        ContinuedRecord record(reader_);
        record.Skip(CellHeaderSize);
        Text.clear();
        record.ReadString(Text);
        return;
    }
    case RecordId::Number:
        RequireLength(NumberSize);
        At = PositionOf(data);
        if (wantTexts_) Text = CellNumberText(DecodeDouble(data + CellHeaderSize));
        return;
    case RecordId::Rk:
        RequireLength(RkSize);
        At = PositionOf(data);
        if (wantTexts_) Text = CellNumberText(RkNumber(DecodeU32(data + CellHeaderSize)));
        return;
    case RecordId::BoolErr: {
        RequireLength(BoolErrSize);
        At = PositionOf(data);
        const uint8_t value = data[CellHeaderSize];
        const uint8_t isError = data[CellHeaderSize + 1];
        if (isError > 1) reader_.Fail("its kind " + Hex(isError) + " is neither a boolean nor an error");
        const char *text = isError != 0 ? ErrorText(value) : BooleanText(value);
        if (text == nullptr) reader_.Fail("its error code " + Hex(value) + " is not one a cell can hold");
        Text = text;
        return;
    }
    case RecordId::Formula:
        RequireLength(FormulaSize);
        At = PositionOf(data);
        ReadFormulaResult(data + CellHeaderSize, Text);
        return;
    default: reader_.Fail("it is not a cell with a value");
    }
}

void SheetCells::ReadFormulaResult(const uint8_t *Result, std::string &Text) {
    if (DecodeU16(Result + 6) != FormulaResultNotNumber) {
        if (wantTexts_) Text = CellNumberText(DecodeDouble(Result));
        return;
    }
    switch (Result[0]) {
    case StringResult: ReadFormulaString(Text); return;
    case BooleanResult: Text = BooleanText(Result[2]); return;
    case ErrorResult:
        if (ErrorText(Result[2]) == nullptr) {
            reader_.Fail("its result's error code " + Hex(Result[2]) + " is not one a cell can hold");
        }
        Text = ErrorText(Result[2]);
        return;
    case EmptyResult: Text.clear(); return;
    default: reader_.Fail("its result is of an unknown kind " + Hex(Result[0]));
    }
}

// A formula's string result is in the STRING record after it, which may come
// after the formula's shared or array definition.
void SheetCells::ReadFormulaString(std::string &Text) {
    const uint64_t formula = reader_.Offset();
    for (;;) {
        if (!reader_.Next()) {
            throw WorkbookError(
                "The workbook is damaged: the stream ends before the STRING record with the result "
                "of the FORMULA record at offset " +
                std::to_string(formula) + ".");
        }
        const uint16_t id = reader_.Id();
        if (id == RecordId::SharedFormula || id == RecordId::Array || id == RecordId::Table) continue;
        if (id != RecordId::String) {
            reader_.Fail("it stands where the STRING record with the result of the FORMULA record at offset " +
                         std::to_string(formula) + " should be");
        }
        ContinuedRecord record(reader_);
        Text.clear();
        record.ReadString(Text);
        return;
    }
}

}  // namespace zebtable::workbook
