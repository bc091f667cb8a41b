// The fixed-layout BIFF8 records of a one-sheet workbook of text and number
// cells, each
// written whole into a BiffStream. The shared string table has its own file.
#pragma once

#include <cstdint>
#include <string_view>

#include "Biff8.h"
#include "BiffStream.h"

namespace zebtable::workbook {

namespace RecordId = biff8::RecordId;

// The cell format every cell uses: the first after the 15 style formats.
constexpr uint16_t CellFormatIndex = 15;

using biff8::SubstreamKind;

void WriteBof(BiffStream &Stream, SubstreamKind Kind);
void WriteEof(BiffStream &Stream);
// Strings of the workbook are UTF-16.
void WriteCodepage(BiffStream &Stream);
void WriteWindow1(BiffStream &Stream);
// The fonts, cell formats and the Normal style that every reader expects.
void WriteFormattingDefaults(BiffStream &Stream);
// The sheet's entry in the globals with a zero offset. Returns the stream
// position of the offset, to be patched once the sheet's BOF is written.
uint64_t WriteBoundSheet(BiffStream &Stream, std::u16string_view SheetName);
// The used range: Rows x Columns cells from A1; all zero for an empty sheet.
void WriteDimensions(BiffStream &Stream, uint32_t Rows, uint16_t Columns);
void WriteLabelSst(BiffStream &Stream, uint16_t Row, uint16_t Column, uint32_t StringIndex);
// A number cell: an RK record for a whole number of up to 30 bits, which it
// holds exactly, a NUMBER record with the whole double otherwise.
void WriteNumberCell(BiffStream &Stream, uint16_t Row, uint16_t Column, double Value);
void WriteWindow2(BiffStream &Stream);

}  // namespace zebtable::workbook
