// Writes the seed corpus of the format fuzzers into the folder named on the
// command line (fuzz/corpus): fuzz_delimited/ gets texts that the project's
// CSV and TSV writer wrote, texts with each kind of fault, and tables to
// write; fuzz_workbook/ gets workbook streams written by the project's
// spreadsheet writer and streams made by hand with every kind of cell record;
// fuzz_compound/ gets compound files of our writer and of libgsf's, small
// streams (the mini stream) and large.
//   build/default/fuzz/fuzz_make_formats_corpus fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BiffBuilder.h"
#include "ByteSink.h"
#include "CompoundWriter.h"
#include "WorkbookStream.h"
#include "formats/DelimitedWriter.h"

using namespace zebtest::formats;
using zebtable::formats::DelimitedFormat;
using zebtable::formats::DelimitedWriter;
using zebtable::formats::LineEnd;

namespace {

using Table = std::vector<std::vector<std::string>>;

// The first byte of a fuzz_delimited input (see fuzz_delimited.cpp).
constexpr uint8_t Tsv = 0x01, Lf = 0x02, Mark = 0x04, TableToWrite = 0x08;
// The high nibble holds Bytes - 1 and the low nibble holds the flags above. For example,
// BufferBits(3) is 2 << 4 = 0x20, and Bytes from 1 to 16 fit.
uint8_t BufferBits(int Bytes) { return static_cast<uint8_t>((Bytes - 1) << 4); }

// A failed write throws; main catches it and exits with 1.
void Save(const std::filesystem::path &File, const std::string &Bytes) {
    std::ofstream out(File, std::ios::binary);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + File.string());
}

// Rows are written through the project's own writer into a string, so the seed is exactly what
// that writer produces for the given format, line ending and mark.
std::string Written(const Table &Rows, DelimitedFormat Format, LineEnd Ending, bool ByteOrderMark) {
    std::ostringstream out;
    DelimitedWriter writer(out, Format, {.LineEnding = Ending, .ByteOrderMark = ByteOrderMark});
    for (const auto &row : Rows) writer.WriteRow(row);
    return out.str();
}

void WriteDelimitedSeeds(const std::filesystem::path &Folder) {
    // Quotes, leading and trailing spaces, both separators, a line break inside a field, a row of
    // one empty cell, non-ASCII UTF-8, and a byte order mark at the start of a field.
    const Table awkward{
        {"id", "name", "note"},
        {"1", "Wolf", "says \"grr\""},
        {"2", " lead", "trail "},
        {"3", "a,b\tc", "line\r\nbreak"},
        {""},
        {"4", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80",
         "\xEF\xBB\xBF"
         "mark"},
    };
    // Each seed is the choice byte followed by the text.
    auto seed = [&](const std::string &Name, uint8_t Choice, const std::string &Text) {
        Save(Folder / (Name + ".txt"), std::string(1, static_cast<char>(Choice)) + Text);
    };
    seed("written-csv", BufferBits(1), Written(awkward, DelimitedFormat::Csv, LineEnd::CrLf, false));
    seed("written-tsv-lf-mark", Tsv | Lf | BufferBits(3), Written(awkward, DelimitedFormat::Tsv, LineEnd::Lf, true));
    // Quoted line breaks, doubled quotes, a lone CR inside quotes, empty lines and a trailing
    // separator.
    seed("quoted-lines", BufferBits(2), "a,\"x\r\ny\",\"\"\"\"\r\n\"p\rq\",\n\n,");
    seed("spreadsheet-copy", Tsv | BufferBits(5), "\"a\tb\"\t12\" ruler\t\"say \"\"hi\"\"\"\r\nx\ty\r\n");
    seed("lone-cr", Lf | BufferBits(1), "a\rb\r\rc");
    seed("unterminated", BufferBits(4), "a,b\n\"open\n");
    // Choice byte 0x01 alone sets only Tsv, with no buffer bits.
    seed("after-quote", Tsv, "\"a\"b\tc");
    seed("bad-utf8", BufferBits(2), "ok,\xC3\x28,\xED\xA0\x80,\xF4\x90\x80\x80");
    seed("mark-only", BufferBits(3), "\xEF\xBB\xBF");
    // One text with 0xFD and 0xFE bytes among its pieces, given with TableToWrite. It is sent once
    // as CSV and once as TSV with LF and a mark.
    const std::string fields = std::string("a") + '\xFD' + " b " + '\xFD' + "\"q\"" + '\xFE' + "\r\n" + '\xFD' + ',' +
                               '\xFE' + '\xFE' + "\xEF\xBB\xBF" + '\xFD' + "\t";
    seed("table-csv", TableToWrite, fields);
    seed("table-tsv-lf", TableToWrite | Tsv | Lf | Mark, fields);
}

// The bytes of a workbook stream, as the writer hands them to its container.
class MemorySink : public zebtable::workbook::ByteSink {
  public:
    void Write(const uint8_t *Data, size_t Length) override {
        bytes_.append(reinterpret_cast<const char *>(Data), Length);
    }
    // Replaces Length bytes at Position, letting the writer patch bytes it already wrote.
    // std::string::replace throws std::out_of_range for a Position past the end.
    void Overwrite(uint64_t Position, const uint8_t *Data, size_t Length) override {
        bytes_.replace(static_cast<size_t>(Position), Length, reinterpret_cast<const char *>(Data), Length);
    }
    const std::string &Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// The sheet is named "Sheet1". Each cell's text comes from Cell(Row, Column), with the second
// member of SheetCell left empty.
std::string WriterStream(size_t Rows, size_t Columns, const std::function<std::u16string(size_t, size_t)> &Cell) {
    MemorySink sink;
    zebtable::workbook::WriteWorkbookStream(sink, u"Sheet1", Rows, Columns, [&](size_t Row, size_t Column) {
        return zebtable::SheetCell{Cell(Row, Column), {}};
    });
    return sink.Bytes();
}

std::string AsString(const zebtest::formats::Bytes &Stream) { return std::string(Stream.begin(), Stream.end()); }

void WriteWorkbookSeeds(const std::filesystem::path &Folder) {
    Save(Folder / "writer-small.bin", WriterStream(4, 3, [](size_t R, size_t C) {
             const char *const texts[] = {"id", "caf\xC3\xA9", "\xCE\x94", "", "\xF0\x9F\x98\x80"};
             // (R * 3 + C) % 5 cycles the five texts over the 12 cells, so the empty text appears
             // too.
             return Utf16Of(texts[(R * 3 + C) % 5]);
         }));
    Save(Folder / "writer-empty.bin", WriterStream(0, 0, [](size_t, size_t) { return std::u16string(); }));
    // Long enough that strings go on in CONTINUE records, narrow and wide.
    Save(Folder / "writer-continue.bin", WriterStream(1, 3, [](size_t, size_t C) {
             // Column 1 holds 1500 characters of U+0416, above 255, so it is stored wide (3000
             // bytes). Column C / 2 is 0 for column 0 and 1 for column 2, giving 6000 and 1000
             // 'x'.
             return C == 1 ? std::u16string(1500, u'\u0416') : std::u16string(6000 - 5000 * (C / 2), u'x');
         }));

    // In an RK value, bit 1 marks an integer and bit 0 divides by 100. rkSeven reads as 7 and
    // rkHundredths as 12345 / 100 = 123.45.
    const uint32_t rkSeven = (7u << 2) | 0x02, rkHundredths = (12345u << 2) | 0x03;
    Save(Folder / "cells-every-kind.bin",
         AsString(WorkbookStream({
             .Globals = {Sst({"one", "\xCE\xB4\xCF\x8F"})},
             .Sheet = {LabelSst(0, 0, 0), LabelSst(0, 1, 1), Label(0, 2, "lab\xC3\xA9l"), Number(1, 0, 2.5),
                       Rk(1, 1, rkSeven), MulRk(1, 2, {rkSeven, rkHundredths}), BoolErr(2, 0, 1, false),
                       BoolErr(2, 1, 0x0F, true), Formula(2, 2, SpecialResult(0)), StringResult("s"),
                       Formula(2, 3, NumberResult(1)), Formula(2, 4, SpecialResult(2, 0x07)), Blank(3, 0),
                       MulBlank(3, 1, 2), Bof(0x0020), Number(9, 9, 1), Eof()},
         })));
    // The SST claims a 6-character narrow first string but holds only 'a' and 'b'. The CONTINUE
    // record restarts with flag 1 (wide) and supplies the remaining 4 characters, so 2 + 4 = 6.
    // The second string has flags 0x0C, for rich text and extended data: one run, 2 extended
    // bytes, text 'z', run 0, then bytes 9 and 9.
    const zebtest::formats::Record splitSst{0x00FC,
                                            Join({U32(2), U32(2), U16(6), U8(0), zebtest::formats::Bytes{'a', 'b'}})};
    const zebtest::formats::Record continued{
        0x003C, Join({U8(1), U16(0x3B1), U16(0x3B2), U16(0x3B3), U16(0x3B4), U16(1), U8(0x0C), U16(1), U32(2),
                      zebtest::formats::Bytes{'z'}, U32(0), zebtest::formats::Bytes{9, 9}})};
    Save(Folder / "sst-continued.bin",
         AsString(WorkbookStream({.Globals = {splitSst, continued}, .Sheet = {LabelSst(0, 0, 0), LabelSst(1, 0, 1)}})));
}

// Sizes 0, 100 and 5000: 100 lies below the 4096-byte cutoff of the compound file's mini stream
// and 5000 above it. The libgsf copy is written only for non-empty streams.
void WriteCompoundSeeds(const std::filesystem::path &Folder) {
    for (size_t size : {size_t{0}, size_t{100}, size_t{5000}}) {
        zebtest::formats::Bytes stream(size);
        // The byte is i * 7 + i / 256 truncated to 8 bits, so the pattern shifts after every 256
        // bytes.
        for (size_t i = 0; i < size; ++i) stream[i] = static_cast<uint8_t>(i * 7 + i / 256);
        zebtable::compound::MemoryOutput output;
        zebtable::compound::CompoundStreamWriter writer(output, u"Workbook");
        writer.Write(stream.data(), stream.size());
        // The stream is closed before the output's bytes are taken.
        writer.Close();
        Save(Folder / ("writer-" + std::to_string(size) + ".bin"), AsString(output.Bytes()));
        if (size > 0) Save(Folder / ("libgsf-" + std::to_string(size) + ".bin"), AsString(CompoundFile(stream)));
    }
}

}  // namespace

// Exit code 2 means wrong usage and 1 means a filesystem or write failure, reported with its
// message. Seeds written before a failure stay on disk.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    try {
        std::filesystem::create_directories(corpus / "fuzz_delimited");
        std::filesystem::create_directories(corpus / "fuzz_workbook");
        WriteDelimitedSeeds(corpus / "fuzz_delimited");
        WriteWorkbookSeeds(corpus / "fuzz_workbook");
        std::filesystem::create_directories(corpus / "fuzz_compound");
        WriteCompoundSeeds(corpus / "fuzz_compound");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
