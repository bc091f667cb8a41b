// The facts of the Excel 97-2003 workbook format (BIFF8) that the writer
// and the reader of workbooks share: record identifiers, the version and
// substream kinds of a BOF record, and the size of a sheet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zebtable::biff8 {

namespace RecordId {
constexpr uint16_t Formula = 0x0006;
constexpr uint16_t Eof = 0x000A;
constexpr uint16_t FilePass = 0x002F;
constexpr uint16_t Font = 0x0031;
constexpr uint16_t Continue = 0x003C;
constexpr uint16_t Window1 = 0x003D;
constexpr uint16_t Codepage = 0x0042;
constexpr uint16_t BoundSheet = 0x0085;
constexpr uint16_t MulRk = 0x00BD;
constexpr uint16_t MulBlank = 0x00BE;
constexpr uint16_t Xf = 0x00E0;
constexpr uint16_t Sst = 0x00FC;
constexpr uint16_t LabelSst = 0x00FD;
constexpr uint16_t ExtSst = 0x00FF;
constexpr uint16_t Dimensions = 0x0200;
constexpr uint16_t Blank = 0x0201;
constexpr uint16_t Number = 0x0203;
constexpr uint16_t Label = 0x0204;
constexpr uint16_t BoolErr = 0x0205;
constexpr uint16_t String = 0x0207;
constexpr uint16_t Array = 0x0221;
constexpr uint16_t Table = 0x0236;
constexpr uint16_t Window2 = 0x023E;
constexpr uint16_t Rk = 0x027E;
constexpr uint16_t Style = 0x0293;
constexpr uint16_t SharedFormula = 0x04BC;
constexpr uint16_t Bof = 0x0809;
}  // namespace RecordId

// The BOF record's version field for BIFF8, and its substream kinds.
constexpr uint16_t Version = 0x0600;
enum class SubstreamKind : uint16_t { WorkbookGlobals = 0x0005, Worksheet = 0x0010 };

// The largest sheet: 65,536 rows of 256 columns.
constexpr size_t MaxSheetRows = 65536;
constexpr size_t MaxSheetColumns = 256;

}  // namespace zebtable::biff8
