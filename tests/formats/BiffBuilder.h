// Workbooks made by hand for the reader's tests and fuzz seeds: BIFF8
// records of any kind, in a stream laid out as a one-sheet workbook, put
// into an OLE2 compound file by libgsf's writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zebtest::formats {

using Bytes = std::vector<uint8_t>;

struct Record {
    uint16_t Id;
    Bytes Data;
};

// UTF-8 (valid, as the tests write it) as UTF-16.
std::u16string Utf16Of(std::string_view Text);

// Little-endian pieces of a record's data.
Bytes U8(uint8_t Value);
Bytes U16(uint16_t Value);
Bytes U32(uint32_t Value);
Bytes Double(double Value);
Bytes Join(std::initializer_list<Bytes> Parts);

// A string as BIFF8 stores it: 16-bit count, option byte, then the
// characters in one byte each when all fit, otherwise as UTF-16LE. Text is
// UTF-8.
Bytes BiffString(std::string_view Text);

// Cell records; Row and Column 0-based, every cell in format 15.
Record LabelSst(uint16_t Row, uint16_t Column, uint32_t Index);
Record Label(uint16_t Row, uint16_t Column, std::string_view Text);
Record Number(uint16_t Row, uint16_t Column, double Value);
Record Rk(uint16_t Row, uint16_t Column, uint32_t Value);
Record MulRk(uint16_t Row, uint16_t FirstColumn, const std::vector<uint32_t> &Values);
Record Blank(uint16_t Row, uint16_t Column);
Record MulBlank(uint16_t Row, uint16_t FirstColumn, uint16_t Count);
Record BoolErr(uint16_t Row, uint16_t Column, uint8_t Value, bool IsError);
// A formula (the expression is a constant 1) with the given 8-byte result.
Record Formula(uint16_t Row, uint16_t Column, const Bytes &Result);
Bytes NumberResult(double Value);
Bytes SpecialResult(uint8_t Kind, uint8_t Value = 0);  // 0 string, 1 boolean, 2 error, 3 empty
Record StringResult(std::string_view Text);
// An SST record holding Texts, whole in one record.
Record Sst(const std::vector<std::string> &Texts);

// BOF of the globals (kind 0x0005) or a worksheet (0x0010); Version 0x0600 is BIFF8.
Record Bof(uint16_t Kind, uint16_t Version = 0x0600);
Record Eof();

// The parts of a one-sheet workbook stream.
struct WorkbookParts {
    std::vector<Record> Globals = {};  // after the globals' BOF, before BOUNDSHEET (an SST, say)
    std::vector<Record> Sheet = {};    // after the sheet's BOF, before its EOF
    std::string SheetName = "Sheet1";
    bool SheetBofAndEof = true;  // false: Sheet holds the sheet's BOF and EOF itself
};

// The stream: globals BOF, Globals, BOUNDSHEET (pointing at the sheet), EOF;
// then the sheet. Records are written as given, whatever their length.
Bytes WorkbookStream(const WorkbookParts &Parts);
Bytes RecordBytes(const std::vector<Record> &Records);

// An OLE2 compound file holding Stream under StreamName.
Bytes CompoundFile(const Bytes &Stream, const char *StreamName = "Workbook");

}  // namespace zebtest::formats
