/*
 * Gives the workbook tests scratch folders, file helpers and two independent checks of a written
 * workbook. StructuralProblems takes the Workbook stream out of the compound file with libgsf and
 * splits it into records, substream by substream. It parses the shared-string table through its
 * CONTINUE records, counting how strings were split, checks the EXTSST index against the string
 * positions it recorded, then checks each sheet cell against the expected TextTable.
 * CompareWithXlrd and XlrdCells hand the workbook to an external Python checker and collect its
 * output. Problems are gathered as text, and checking stops once a problem makes the later steps
 * meaningless.
 */
#include "WorkbookTestSupport.h"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace zebtest::workbook {
namespace {

using Bytes = std::vector<uint8_t>;

// Largest record body accepted without complaint; a longer one is reported but still read.
constexpr size_t MaxRecordData = 8224;
constexpr uint16_t BofId = 0x0809, EofId = 0x000A, BoundSheetId = 0x0085, SstId = 0x00FC, ContinueId = 0x003C,
                   ExtSstId = 0x00FF, XfId = 0x00E0, DimensionsId = 0x0200, LabelSstId = 0x00FD, Window2Id = 0x023E;

// Removes Path and everything under it, ignoring errors. lstat keeps a symbolic link from being
// followed, so the link itself is unlinked. A folder is first detached if a test mounted a file
// system there, then made 0700 so that a test which took away permissions cannot block listing and
// removal.
void RemoveTree(const std::string &Path) {
    struct stat st;
    if (::lstat(Path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        ::umount2(Path.c_str(), MNT_DETACH);  // a test's small file system, if any
        ::chmod(Path.c_str(), 0700);
        for (const std::string &name : FolderEntries(Path)) RemoveTree(Path + "/" + name);
        ::rmdir(Path.c_str());
    } else {
        ::unlink(Path.c_str());
    }
}

// Little-endian reads, as the stream stores its numbers. at() throws std::out_of_range when a
// record is too short, so a short record never reads past its end.
uint16_t U16(const Bytes &B, size_t At) { return static_cast<uint16_t>(B.at(At) | (B.at(At + 1) << 8)); }
uint32_t U32(const Bytes &B, size_t At) { return U16(B, At) | (static_cast<uint32_t>(U16(B, At + 2)) << 16); }

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }

// Gives 0x and at least four upper-case hex digits, so 0x3C becomes "0x003C"; larger values get
// more digits.
std::string Hex(uint32_t V) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", V);
    return text;
}

std::string Printable(const std::u16string &Text) {
    std::string out;
    for (char16_t c : Text.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u" + Hex(c).substr(2);
        }
    }
    return Text.size() > 40 ? out + "..." : out;
}

std::string JsonString(const std::u16string &Text) {
    std::string out = "\"";
    for (char16_t c : Text) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

// The "Workbook" stream, taken out of the compound file by libgsf's reader.
Bytes ReadWorkbookStream(const std::string &Path, std::vector<std::string> &Problems) {
    gsf_init();
    Bytes out;
    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(Path.c_str(), &error);
    if (input == nullptr) {
        Problems.push_back("cannot open " + Path + ": " + (error ? error->message : "?"));
        if (error) g_error_free(error);
        return out;
    }
    GsfInfile *ole = gsf_infile_msole_new(input, &error);
    if (ole == nullptr) {
        Problems.push_back("not a compound file: " + std::string(error ? error->message : "?"));
        if (error) g_error_free(error);
        g_object_unref(input);
        return out;
    }
    // Extra entries are reported but do not stop the stream from being read.
    if (gsf_infile_num_children(ole) != 1) Problems.push_back("the compound file holds other entries than Workbook");
    GsfInput *stream = gsf_infile_child_by_name(ole, "Workbook");
    if (stream == nullptr) {
        Problems.push_back("no Workbook stream");
    } else {
        // The whole stream is read in one call; an empty stream skips the read, since there is
        // nothing to fetch.
        out.resize(static_cast<size_t>(gsf_input_size(stream)));
        if (!out.empty() && gsf_input_read(stream, out.size(), out.data()) == nullptr) {
            Problems.push_back("cannot read the Workbook stream");
        }
        g_object_unref(stream);
    }
    g_object_unref(ole);
    g_object_unref(input);
    return out;
}

// One record: its id, where its header starts, and its body without the four header bytes.
struct Record {
    uint16_t Id;
    uint32_t Position;  // of the record's header in the stream
    Bytes Data;
};

// The records from Offset up to and including the next EOF.
std::vector<Record> ReadSubstream(const Bytes &Stream, size_t Offset, std::vector<std::string> &Problems) {
    std::vector<Record> records;
    size_t at = Offset;
    while (true) {
        if (at + 4 > Stream.size()) {
            Problems.push_back("substream at " + std::to_string(Offset) + " has no EOF record");
            return records;
        }
        Record r{U16(Stream, at), static_cast<uint32_t>(at), {}};
        size_t length = U16(Stream, at + 2);
        if (length > MaxRecordData)
            Problems.push_back("record " + Hex(r.Id) + " holds " + std::to_string(length) + " bytes");
        if (at + 4 + length > Stream.size()) {
            Problems.push_back("record " + Hex(r.Id) + " runs past the stream's end");
            return records;
        }
        r.Data.assign(Stream.begin() + static_cast<long>(at + 4), Stream.begin() + static_cast<long>(at + 4 + length));
        records.push_back(std::move(r));
        // Example: a record at 100 with length 16 puts the next header at 120.
        at += 4 + length;
        if (records.back().Id == EofId) return records;
    }
}

// Positions and RecordOffsets run parallel to Strings, one entry per string start, and feed the
// EXTSST check. Total is the SST's own count of cell references.
struct SharedStrings {
    uint32_t Total = 0;
    std::vector<std::u16string> Strings;
    std::vector<uint32_t> Positions;      // stream position of each string
    std::vector<uint32_t> RecordOffsets;  // its offset in its record, header included
    size_t NextRecord = 0;                // index of the first record after the table
    StringSplitCounts Counts;
};

// Reads the SST record at Index and its CONTINUE records by the rules: a
// string's header lies in one record together with its first character; a
// string going on in a CONTINUE record starts it with an option byte; no
// character, and no surrogate pair, is split between records.
SharedStrings ParseSst(const std::vector<Record> &Records, size_t Index, std::vector<std::string> &Problems) {
    SharedStrings sst;
    size_t rec = Index;
    const Bytes *data = &Records[rec].Data;
    if (data->size() < 8) {
        Problems.push_back("SST record too short");
        return sst;
    }
    sst.Total = U32(*data, 0);
    const uint32_t unique = U32(*data, 4);
    size_t pos = 8;
    // Moves on only if the next record is CONTINUE; otherwise it reports how many strings were
    // read and the caller stops. pos restarts at 0 because a CONTINUE body has no fixed header of
    // its own.
    auto nextRecord = [&]() -> bool {
        if (rec + 1 >= Records.size() || Records[rec + 1].Id != ContinueId) {
            Problems.push_back("SST ends after " + std::to_string(sst.Strings.size()) + " of " +
                               std::to_string(unique) + " strings");
            return false;
        }
        ++rec;
        ++sst.Counts.ContinueRecords;
        data = &Records[rec].Data;
        pos = 0;
        return true;
    };
    for (uint32_t i = 0; i < unique; ++i) {
        // A string may begin at the very start of a CONTINUE record; that counts as a clean split
        // between strings.
        if (pos == data->size()) {
            if (!nextRecord()) return sst;
            ++sst.Counts.RecordsStartingWithString;
        }
        // The header is a 2-byte character count and an option byte, so fewer than three bytes
        // left means it was split.
        if (data->size() - pos < 3) {
            Problems.push_back("header of string " + std::to_string(i) + " split between records");
            return sst;
        }
        // Both values point at the string's header. Example: a string 8 bytes into the body of an
        // SST whose header sits at 500 gets position 512 and offset 12.
        sst.Positions.push_back(Records[rec].Position + 4 + static_cast<uint32_t>(pos));
        sst.RecordOffsets.push_back(4 + static_cast<uint32_t>(pos));
        const size_t length = U16(*data, pos);
        uint8_t options = data->at(pos + 2);
        pos += 3;
        // Only the lowest bit, which selects 2-byte characters, may be set.
        if ((options & ~1u) != 0) Problems.push_back("string " + std::to_string(i) + " has options " + Hex(options));
        bool wide = (options & 1) != 0;
        std::u16string text;
        while (text.size() < length) {
            const size_t unit = wide ? 2 : 1;
            const size_t left = data->size() - pos;
            // The record cannot hold another whole character. Leftover bytes mean a character was
            // cut, an empty text means the header had no character beside it, and a high surrogate
            // last means a pair was cut. Each is reported, but reading goes on into the next
            // record.
            if (left < unit) {
                if (left != 0) Problems.push_back("record ends inside a character of string " + std::to_string(i));
                if (text.empty()) Problems.push_back("string " + std::to_string(i) + " starts without a character");
                if (!text.empty() && IsHighSurrogate(text.back())) {
                    Problems.push_back("surrogate pair of string " + std::to_string(i) + " split between records");
                }
                if (!nextRecord()) return sst;
                // A continued string starts again with its own option byte, so its width may
                // differ from the part before; the counts record which width went on.
                options = data->at(pos++);
                if ((options & ~1u) != 0)
                    Problems.push_back("continued string " + std::to_string(i) + " has options " + Hex(options));
                wide = (options & 1) != 0;
                ++(wide ? sst.Counts.WideContinuations : sst.Counts.NarrowContinuations);
                continue;
            }
            // Takes as many whole characters as both the string and the record allow. Example: 10
            // wide characters still to read and 7 bytes left take 3 characters, and the 1 byte
            // left over is then reported as a cut character.
            size_t take = std::min(length - text.size(), left / unit);
            for (size_t k = 0; k < take; ++k, pos += unit) {
                text.push_back(wide ? static_cast<char16_t>(U16(*data, pos)) : static_cast<char16_t>(data->at(pos)));
            }
        }
        sst.Strings.push_back(std::move(text));
    }
    // The last string must end exactly at its record's end, and no CONTINUE may follow it.
    if (pos != data->size()) Problems.push_back("bytes after the last shared string");
    sst.NextRecord = rec + 1;
    if (sst.NextRecord < Records.size() && Records[sst.NextRecord].Id == ContinueId) {
        Problems.push_back("CONTINUE record after the last shared string");
    }
    return sst;
}

// Expects a bucket size and, for each bucket of strings, the stream position and in-record offset
// of the bucket's first string.
void CheckExtSst(const Record &R, const SharedStrings &Sst, std::vector<std::string> &Problems) {
    if (R.Id != ExtSstId) {
        Problems.push_back("no EXTSST record after the SST");
        return;
    }
    const uint32_t count = static_cast<uint32_t>(Sst.Strings.size());
    const uint16_t bucket = U16(R.Data, 0);
    // The documented bucket size, capped by its 16-bit field.
    const uint32_t expectedBucket = std::min<uint32_t>(std::max<uint32_t>(count / 128 + 1, 8), 0xFFFF);
    if (bucket != expectedBucket) {
        Problems.push_back("EXTSST bucket size " + std::to_string(bucket) + ", expected " +
                           std::to_string(expectedBucket));
        return;
    }
    const size_t entries = (R.Data.size() - 2) / 8;
    // Entries round up: 1000 strings in buckets of 8 need 125 and 1001 need 126. The size test
    // also rejects trailing bytes that do not fill a whole entry.
    const size_t expectedEntries = (count + bucket - 1) / bucket;
    if (entries != expectedEntries || R.Data.size() != 2 + 8 * entries) {
        Problems.push_back("EXTSST has " + std::to_string(entries) + " entries, expected " +
                           std::to_string(expectedEntries));
        return;
    }
    for (size_t k = 0; k < entries; ++k) {
        const size_t first = k * bucket;
        const size_t at = 2 + 8 * k;
        // Each entry must match the recorded position and offset of its bucket's first string, and
        // its last two bytes must be zero.
        if (U32(R.Data, at) != Sst.Positions[first] || U16(R.Data, at + 4) != Sst.RecordOffsets[first] ||
            U16(R.Data, at + 6) != 0) {
            Problems.push_back("EXTSST entry " + std::to_string(k) + " does not point at string " +
                               std::to_string(first));
        }
    }
}

void CheckBof(const std::vector<Record> &Records, uint16_t Kind, const std::string &What,
              std::vector<std::string> &Problems) {
    // The first record must be a 16-byte BOF whose first word is 0x0600 and whose second word is
    // Kind; the callers pass 0x0005 for the globals and 0x0010 for the sheet.
    if (Records.empty() || Records[0].Id != BofId || Records[0].Data.size() != 16 ||
        U16(Records[0].Data, 0) != 0x0600 || U16(Records[0].Data, 2) != Kind) {
        Problems.push_back(What + " does not start with a BIFF8 BOF record of kind " + Hex(Kind));
    }
}

}  // namespace

ScratchFolder::ScratchFolder() {
    // mkdtemp fills in the XXXXXX and creates the folder, so path_ is the unique name it chose. On
    // failure the constructor throws and no object is left to clean up.
    std::string pattern = ::testing::TempDir() + "zebworkbook-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

// An unreadable folder gives an empty list, and sorting makes the order independent of the file
// system's.
std::vector<std::string> FolderEntries(const std::string &Folder) {
    std::vector<std::string> names;
    DIR *dir = ::opendir(Folder.c_str());
    if (dir == nullptr) return names;
    while (dirent *entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileBytes(const std::string &Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string &Path, const std::string &Bytes) {
    // Truncates any existing file; write errors are not reported.
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out << Bytes;
}

zebtable::SheetCellText TextTable::Cells() const {
    // The callable reads from this table, so the table must outlive it; at() throws for a row or
    // column outside the grid.
    return [this](size_t Row, size_t Column) { return Rows.at(Row).at(Column); };
}

std::u16string Latin1(const std::string &Bytes) {
    std::u16string out;
    // Going through unsigned char keeps bytes above 0x7F from sign-extending: 0xE9 becomes U+00E9,
    // not U+FFE9.
    for (unsigned char c : Bytes) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Writes the expected sheet as JSON beside the workbook and runs the checker's compare command
// with stderr joined to stdout. It reports a match only when the checker exits with status 0, and
// it removes the JSON file after the run.
ReaderVerdict CompareWithXlrd(const std::string &Workbook, const std::u16string &SheetName, const TextTable &Table) {
    const std::string expectedPath = Workbook + ".expected.json";
    {
        std::ofstream out(expectedPath, std::ios::binary);
        // Columns is written as a number, and each row becomes one JSON array of its cells on its
        // own line.
        out << "{\"sheet\": " << JsonString(SheetName) << ", \"columns\": " << Table.Columns << ", \"rows\": [";
        for (size_t r = 0; r < Table.Rows.size(); ++r) {
            out << (r ? ",\n[" : "\n[");
            for (size_t c = 0; c < Table.Rows[r].size(); ++c) out << (c ? ", " : "") << JsonString(Table.Rows[r][c]);
            out << "]";
        }
        out << "]}\n";
    }
    // Every argument is in single quotes, so a path with spaces stays one argument.
    const std::string command = std::string("'") + ZEB_XLRD_PYTHON + "' '" + ZEB_WORKBOOK_CHECKER + "' compare '" +
                                Workbook + "' '" + expectedPath + "' 2>&1";
    ReaderVerdict verdict;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        verdict.Report = "cannot run " + command;
        return verdict;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) verdict.Report.append(buffer, n);
    int status = ::pclose(pipe);
    verdict.Same = status == 0;
    ::unlink(expectedPath.c_str());
    return verdict;
}

// Runs the checker's cells command and returns its output as it came, with a note added when it
// exits non-zero, so a failure shows up in the compared text.
std::string XlrdCells(const std::string &Workbook) {
    const std::string command =
        std::string("'") + ZEB_XLRD_PYTHON + "' '" + ZEB_WORKBOOK_CHECKER + "' cells '" + Workbook + "' 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot run " + command;
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != 0) out += "(the checker failed with status " + std::to_string(status) + ")\n";
    return out;
}

// Each step needs the one before it, so the check returns as soon as a step has reported problems
// that would make the next meaningless.
std::vector<std::string> StructuralProblems(const std::string &Workbook, const TextTable &Table) {
    std::vector<std::string> problems;
    const Bytes stream = ReadWorkbookStream(Workbook, problems);
    if (!problems.empty()) return problems;

    const std::vector<Record> globals = ReadSubstream(stream, 0, problems);
    CheckBof(globals, 0x0005, "the workbook", problems);
    std::vector<size_t> sheets, ssts;
    // One flag per XF record in stream order, so a cell's XF index picks its flag. Bit 0x0004 of
    // the word at offset 4 marks a style XF, which cells must not use.
    std::vector<bool> xfIsStyle;
    for (size_t i = 0; i < globals.size(); ++i) {
        if (globals[i].Id == BoundSheetId) sheets.push_back(i);
        if (globals[i].Id == SstId) ssts.push_back(i);
        if (globals[i].Id == XfId) xfIsStyle.push_back((U16(globals[i].Data, 4) & 0x0004) != 0);
    }
    // The tests write exactly one sheet and one SST, so any other count ends the check.
    if (sheets.size() != 1 || ssts.size() != 1) {
        problems.push_back(std::to_string(sheets.size()) + " BOUNDSHEET and " + std::to_string(ssts.size()) +
                           " SST records");
        return problems;
    }
    const SharedStrings sst = ParseSst(globals, ssts[0], problems);
    if (!problems.empty()) return problems;
    // The record right after the SST and its CONTINUE records must be EXTSST.
    if (sst.NextRecord < globals.size()) CheckExtSst(globals[sst.NextRecord], sst, problems);

    // The BOUNDSHEET body starts with the sheet's stream offset, where the sheet's BOF must lie.
    const uint32_t sheetOffset = U32(globals[sheets[0]].Data, 0);
    const std::vector<Record> sheet = ReadSubstream(stream, sheetOffset, problems);
    CheckBof(sheet, 0x0010, "the sheet at the BOUNDSHEET offset", problems);
    if (!problems.empty()) return problems;

    // A table with no columns counts as having no rows, and no rows means no columns, so an empty
    // table expects a 0 by 0 size either way; 3 rows of 0 columns expect no cells.
    const size_t rows = Table.Columns == 0 ? 0 : Table.Rows.size();
    const size_t columns = rows == 0 ? 0 : Table.Columns;
    std::map<std::pair<size_t, size_t>, int> seen;
    bool dimensions = false, window = false;
    for (const Record &r : sheet) {
        if (r.Id == DimensionsId) {
            dimensions = true;
            // The code expects the words at offsets 0, 4, 8 and 10 to be 0, rows, 0 and columns.
            if (U32(r.Data, 0) != 0 || U32(r.Data, 4) != rows || U16(r.Data, 8) != 0 || U16(r.Data, 10) != columns) {
                problems.push_back("DIMENSIONS does not give the table's size");
            }
        } else if (r.Id == Window2Id) {
            window = true;
        } else if (r.Id == LabelSstId) {
            const size_t row = U16(r.Data, 0), column = U16(r.Data, 2);
            const uint16_t xf = U16(r.Data, 4);
            const uint32_t index = U32(r.Data, 6);
            if (row >= rows || column >= columns) {
                problems.push_back("cell outside the table at " + std::to_string(row) + ", " + std::to_string(column));
                continue;
            }
            // A cell inside the table must be written only once; the size of seen later shows
            // whether every cell was.
            if (++seen[{row, column}] > 1)
                problems.push_back("cell " + std::to_string(row) + ", " + std::to_string(column) + " written twice");
            // The XF index must name an existing XF that is not a style.
            if (xf >= xfIsStyle.size() || xfIsStyle[xf])
                problems.push_back("cell format " + std::to_string(xf) + " is no cell format");
            if (index >= sst.Strings.size()) {
                problems.push_back("cell string index " + std::to_string(index) + " beyond the SST");
            } else if (sst.Strings[index] != Table.Rows[row][column]) {
                problems.push_back("cell " + std::to_string(row) + ", " + std::to_string(column) + " holds \"" +
                                   Printable(sst.Strings[index]) + "\", expected \"" +
                                   Printable(Table.Rows[row][column]) + "\"");
            }
        }
        // More than 20 problems stop the scan, which keeps the failure message short.
        if (problems.size() > 20) return problems;
    }
    if (!dimensions || !window) problems.push_back("the sheet lacks DIMENSIONS or WINDOW2");
    // Together with the duplicate check, an equal count means every table cell was written exactly
    // once.
    if (seen.size() != rows * columns) {
        problems.push_back(std::to_string(seen.size()) + " cells written, expected " + std::to_string(rows * columns));
    }
    // The SST's total is compared with the distinct cells found; with one LABELSST per cell, that
    // is the number of references.
    if (sst.Total != seen.size()) problems.push_back("SST counts " + std::to_string(sst.Total) + " cell references");
    return problems;
}

// Problems are collected here but never returned, and a workbook without an SST gives zero counts.
StringSplitCounts CountStringSplits(const std::string &Workbook) {
    std::vector<std::string> problems;
    const Bytes stream = ReadWorkbookStream(Workbook, problems);
    const std::vector<Record> globals = ReadSubstream(stream, 0, problems);
    for (size_t i = 0; i < globals.size(); ++i) {
        if (globals[i].Id == SstId) return ParseSst(globals, i, problems).Counts;
    }
    return {};
}

}  // namespace zebtest::workbook
