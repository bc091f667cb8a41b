/*
 * Builds BIFF8 workbook bytes by hand. The little-endian U8, U16, U32 and Double pieces are joined
 * into record data, and the cell and SST helpers wrap that data in a Record with its id.
 * RecordBytes lays records out as a 4-byte id-and-length header followed by the data.
 * WorkbookStream puts the globals and one sheet into a stream and patches the BOUNDSHEET offset
 * once the globals' length is known. CompoundFile wraps any stream in an OLE2 file through libgsf.
 * Strings go from UTF-8 through Utf16Of into BiffString's count, option byte and characters.
 */
#include "BiffBuilder.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <bit>
#include <mutex>
#include <stdexcept>

namespace zebtest::formats {
namespace {

// Format index written into every cell header and into each MULRK and MULBLANK entry.
constexpr uint16_t CellFormat = 15;
constexpr uint16_t BoundSheetId = 0x0085;

// Six bytes shared by the single-cell records: row, column, then the format index, each 16-bit
// little-endian.
Bytes CellHeader(uint16_t Row, uint16_t Column) { return Join({U16(Row), U16(Column), U16(CellFormat)}); }

}  // namespace

// Decodes one character per pass: the lead byte gives the length and its own payload bits, and
// each following byte adds its low six bits.
std::u16string Utf16Of(std::string_view Text) {
    std::u16string out;
    for (size_t i = 0; i < Text.size();) {
        const auto c = static_cast<uint8_t>(Text[i]);
        // Lead bytes below 0x80 stand alone; below 0xE0 they start two bytes, below 0xF0 three,
        // and the rest four.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<uint8_t>(Text[i + k]) & 0x3F);
        i += length;
        // Characters beyond the 16-bit range become a surrogate pair. For 0x10437, 0x437 shifted
        // right by 10 is 1, so the high unit is 0xD801, and its low 10 bits give 0xDC37.
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

Bytes U8(uint8_t Value) { return {Value}; }
// Low byte first: U16(0x0204) is {0x04, 0x02}.
Bytes U16(uint16_t Value) { return {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)}; }
Bytes U32(uint32_t Value) { return Join({U16(static_cast<uint16_t>(Value)), U16(static_cast<uint16_t>(Value >> 16))}); }
// The double's IEEE bits, written as two little-endian 32-bit halves with the low half first, so
// the whole is the 8-byte little-endian value.
Bytes Double(double Value) {
    const auto bits = std::bit_cast<uint64_t>(Value);
    return Join({U32(static_cast<uint32_t>(bits)), U32(static_cast<uint32_t>(bits >> 32))});
}

// Concatenates the parts in order; an empty list gives an empty vector.
Bytes Join(std::initializer_list<Bytes> Parts) {
    Bytes out;
    for (const Bytes &part : Parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The count is in UTF-16 units, so a character needing a surrogate pair counts two. A single unit
// above 0xFF makes the whole string wide; otherwise each unit takes one byte. Example: "ab" gives
// 02 00 00 61 62.
Bytes BiffString(std::string_view Text) {
    const std::u16string units = Utf16Of(Text);
    bool wide = false;
    for (const char16_t c : units) wide = wide || c > 0xFF;
    Bytes out = Join({U16(static_cast<uint16_t>(units.size())), U8(wide ? 1 : 0)});
    for (const char16_t c : units) {
        const Bytes unit = wide ? U16(c) : U8(static_cast<uint8_t>(c));
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

Record LabelSst(uint16_t Row, uint16_t Column, uint32_t Index) {
    return {0x00FD, Join({CellHeader(Row, Column), U32(Index)})};
}
Record Label(uint16_t Row, uint16_t Column, std::string_view Text) {
    return {0x0204, Join({CellHeader(Row, Column), BiffString(Text)})};
}
Record Number(uint16_t Row, uint16_t Column, double Value) {
    return {0x0203, Join({CellHeader(Row, Column), Double(Value)})};
}
Record Rk(uint16_t Row, uint16_t Column, uint32_t Value) {
    return {0x027E, Join({CellHeader(Row, Column), U32(Value)})};
}
Record MulRk(uint16_t Row, uint16_t FirstColumn, const std::vector<uint32_t> &Values) {
    Bytes data = Join({U16(Row), U16(FirstColumn)});
    // Each value takes six bytes: the format index, then the 32-bit value as given.
    for (const uint32_t value : Values) data = Join({data, U16(CellFormat), U32(value)});
    // The record ends with the last column it covers: FirstColumn 2 with three values gives 4,
    // after 4 + 3 * 6 bytes of data.
    return {0x00BD, Join({data, U16(static_cast<uint16_t>(FirstColumn + Values.size() - 1))})};
}
Record Blank(uint16_t Row, uint16_t Column) { return {0x0201, CellHeader(Row, Column)}; }
Record MulBlank(uint16_t Row, uint16_t FirstColumn, uint16_t Count) {
    Bytes data = Join({U16(Row), U16(FirstColumn)});
    // Each blank cell is only its format index; FirstColumn 1 with Count 3 ends with column 3.
    for (uint16_t i = 0; i < Count; ++i) data = Join({data, U16(CellFormat)});
    return {0x00BE, Join({data, U16(static_cast<uint16_t>(FirstColumn + Count - 1))})};
}
// A value byte, then a flag byte that is 1 when Value is an error code and 0 when it is a boolean.
Record BoolErr(uint16_t Row, uint16_t Column, uint8_t Value, bool IsError) {
    return {0x0205, Join({CellHeader(Row, Column), U8(Value), U8(IsError ? 1 : 0)})};
}
Record Formula(uint16_t Row, uint16_t Column, const Bytes &Result) {
    // Options, the cache word, then the expression: a 3-byte constant 1 (tInt).
    return {0x0006, Join({CellHeader(Row, Column), Result, U16(0), U32(0), U16(3), U8(0x1E), U16(1)})};
}
Bytes NumberResult(double Value) { return Double(Value); }
// Eight bytes, the same size as a number result: Kind first, Value third, zeros between, and the
// last two bytes set to 0xFFFF.
Bytes SpecialResult(uint8_t Kind, uint8_t Value) {
    return Join({U8(Kind), U8(0), U8(Value), U8(0), U8(0), U8(0), U16(0xFFFF)});
}
// The data is only the string, with no cell position; it carries the text of a formula's string
// result.
Record StringResult(std::string_view Text) { return {0x0207, BiffString(Text)}; }
Record Sst(const std::vector<std::string> &Texts) {
    // Both leading 32-bit counts are set to the number of texts. The strings follow with no
    // continuation records, so one record holds them all.
    Bytes data = Join({U32(static_cast<uint32_t>(Texts.size())), U32(static_cast<uint32_t>(Texts.size()))});
    for (const std::string &text : Texts) data = Join({data, BiffString(text)});
    return {0x00FC, data};
}

// The data is 16 bytes: Version, Kind, two fixed 16-bit words and two 32-bit words.
Record Bof(uint16_t Kind, uint16_t Version) {
    return {0x0809, Join({U16(Version), U16(Kind), U16(0x0DBB), U16(0x07CC), U32(0), U32(6)})};
}
Record Eof() { return {0x000A, {}}; }

// Each record becomes its 16-bit id, the 16-bit size of its data, then the data.
Bytes RecordBytes(const std::vector<Record> &Records) {
    Bytes out;
    for (const Record &record : Records) {
        out = Join({out, U16(record.Id), U16(static_cast<uint16_t>(record.Data.size())), record.Data});
    }
    return out;
}

Bytes WorkbookStream(const WorkbookParts &Parts) {
    std::vector<Record> globals{Bof(0x0005)};
    globals.insert(globals.end(), Parts.Globals.begin(), Parts.Globals.end());
    Bytes name = BiffString(Parts.SheetName);
    // Index 1 is the high byte of BiffString's 16-bit count; removing it leaves the low count
    // byte, then the option byte and the characters.
    name.erase(name.begin() + 1);  // a sheet name's count has 8 bits
    // A zero offset, then two zero bytes, then the name; the offset is filled in once the globals
    // are laid out.
    const Record boundSheet{BoundSheetId, Join({U32(0), U8(0), U8(0), name})};
    globals.push_back(boundSheet);
    globals.push_back(Eof());
    Bytes stream = RecordBytes(globals);

    // The sheet starts right after the globals: patch the entry's offset.
    const auto sheetOffset = static_cast<uint32_t>(stream.size());
    // The stream ends with BOUNDSHEET's 4-byte header and data, then the 4-byte EOF, so this is
    // where BOUNDSHEET's header starts; the + 4 below skips that header to the offset. With no
    // extra globals and "Sheet1": BOF is 20 bytes, BOUNDSHEET 18 and EOF 4, so the stream is 42,
    // the header starts at 20, and bytes 24 to 27 receive 42.
    const size_t offsetField = stream.size() - 4 - (4 + boundSheet.Data.size());
    const Bytes offset = U32(sheetOffset);
    std::copy(offset.begin(), offset.end(), stream.begin() + static_cast<std::ptrdiff_t>(offsetField) + 4);

    std::vector<Record> sheet;
    // With SheetBofAndEof false, Sheet is written as it stands, so its records carry their own BOF
    // and EOF or none.
    if (Parts.SheetBofAndEof) sheet.push_back(Bof(0x0010));
    sheet.insert(sheet.end(), Parts.Sheet.begin(), Parts.Sheet.end());
    if (Parts.SheetBofAndEof) sheet.push_back(Eof());
    return Join({stream, RecordBytes(sheet)});
}

Bytes CompoundFile(const Bytes &Stream, const char *StreamName) {
    static std::once_flag once;
    // libgsf is set up once per process, even when calls come from several threads.
    std::call_once(once, [] { gsf_init(); });
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *root = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(root, StreamName, FALSE);
    // Closing the root writes the compound file's structure into memory, so the bytes are read
    // only after both closes succeed. A failed write skips the closes.
    const bool written = gsf_output_write(child, Stream.size(), Stream.data()) && gsf_output_close(child) &&
                         gsf_output_close(GSF_OUTPUT(root));
    Bytes file;
    if (written) {
        // The bytes are copied out before the unrefs, since the buffer belongs to the memory
        // output.
        const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        file.assign(bytes, bytes + gsf_output_size(memory));
    }
    // The three objects are released whether or not writing worked, and only then is the error
    // thrown.
    g_object_unref(child);
    g_object_unref(root);
    g_object_unref(memory);
    if (!written) throw std::runtime_error("libgsf could not write the compound file");
    return file;
}

}  // namespace zebtest::formats
