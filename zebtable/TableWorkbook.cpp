// The workbook export, in builds that have the workbook writer.
#include <stdexcept>

#include "ActionError.h"
#include "FileError.h"
#include "Messages.h"
#include "NameText.h"
#include "TableExport.h"
#include "TableRows.h"
#include "WorkbookWriter.h"

namespace zebtable {
namespace {

// The texts are UTF-8 made by the layer; the sheet takes UTF-16.
std::u16string Utf16(std::string_view Text) {
    std::u16string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four. For "é", C3 A9, the lead C3 gives 2.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask 0x7F >> length keeps the lead's payload bits. C3 & 0x1F is 0x03, and the next
        // line makes (0x03 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // Continuation bytes past the end of the text are not read.
        for (size_t k = 1; k < length && i + k < Text.size(); ++k) c = c << 6 | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
        i += length;
        // Code points above 0xFFFF become a surrogate pair. For U+1F600, 0xF600 >> 10 = 0x3D gives
        // D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace

bool WorkbookExportAvailable() { return true; }

uint64_t ExportTableToWorkbook(const Session &Database, const TableInfo &Table, const std::string &Path) {
    TableRows rows(Database, Table, ".");
    const size_t fields = rows.Fields().size();
    // Row 0 holds the record column's title, then each field's name in list order.
    std::vector<std::u16string> header{Utf16(messages::RecordColumnTitle)};
    for (const FieldInfo &field : rows.Fields()) header.push_back(Utf16(NameText(field.Name)));
    try {
        // The writer asks for the cells row by row, each once.
        WriteXlsWorkbook(Path, Utf16(NameText(Table.Name)), static_cast<size_t>(rows.RecordCount()) + 1, fields + 1,
                         [&](size_t Row, size_t Column) -> std::u16string {
                             if (Row == 0) return header[Column];
                             const int record = static_cast<int>(Row - 1);
                             // Column 0 shows the zero-based record index.
                             if (Column == 0) return Utf16(std::to_string(record));
                             // A record is read only when the row moves, so with row-by-row
                             // requests each record is read once.
                             if (rows.Record() != record) rows.Read(record);
                             return Utf16(rows.Text(Column - 1));
                         });
    } catch (const zebfile::FileError &Error) {
        // File-layer errors keep their file kind; the writer's other runtime errors become plain
        // action errors.
        throw FileActionError("The table " + NameText(Table.Name) + " could not be saved to " + Path + ": " + Error.what());
    } catch (const std::runtime_error &Error) {
        throw ActionError("The table " + NameText(Table.Name) + " could not be saved to " + Path + ": " + Error.what());
    }
    return static_cast<uint64_t>(rows.RecordCount());
}

}  // namespace zebtable
