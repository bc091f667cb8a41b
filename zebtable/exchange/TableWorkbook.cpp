// The workbook export, in builds that have the workbook writer.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "FileError.h"
#include "WorkbookWriter.h"
#include "cells/CellNumbers.h"
#include "cells/TableRows.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "exchange/TableExport.h"

namespace zebtable {
namespace {

// The texts are UTF-8 made by the layer; the sheet takes UTF-16.
std::u16string Utf16(std::string_view Text) {
    std::u16string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < Text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
        i += length;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Whole numbers below 2^53 in magnitude are exact as doubles, as a
// spreadsheet keeps numbers; wider ones stay texts, digit for digit.
constexpr double ExactWholeLimit = 9007199254740992.0;

// A number field's cell as a number a spreadsheet computes with, holding the
// value of the text the grid shows (a float to the grid's 15 digits); a text
// field's cell, a float that is no finite number and a whole number too wide
// for a double, as the text.
SheetCell CellOf(FieldKind Kind, std::string_view Text) {
    if (Kind != FieldKind::Text) {
        double value = 0;
        const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
        const bool exact = Kind == FieldKind::Float ? std::isfinite(value) : std::fabs(value) < ExactWholeLimit;
        if (error == std::errc() && end == Text.data() + Text.size() && exact) return {{}, value};
    }
    return {Utf16(Text), std::nullopt};
}

}  // namespace

bool WorkbookExportAvailable() { return true; }

uint64_t ExportTableToWorkbook(const Session &Database, const TableInfo &Table, const std::string &Path) {
    TableRows rows(Database, Table, FullStop, CellReader::Form::Exact);
    const size_t fields = rows.Fields().size();
    std::vector<std::u16string> header{Utf16(messages::RecordColumnTitle)};
    for (const FieldInfo &field : rows.Fields()) header.push_back(Utf16(NameText(field.Name)));
    try {
        // The writer asks for the cells row by row, and again for the number
        // cells: a record is read once on each pass.
        WriteXlsWorkbook(Path, Utf16(NameText(Table.Name)), static_cast<size_t>(rows.RecordCount()) + 1, fields + 1,
                         [&](size_t Row, size_t Column) -> SheetCell {
                             if (Row == 0) return {header[Column], std::nullopt};
                             const int record = static_cast<int>(Row - 1);
                             if (Column == 0) return {{}, static_cast<double>(record)};
                             if (rows.Record() != record) rows.Read(record);
                             return CellOf(rows.Fields()[Column - 1].Kind, rows.Text(Column - 1));
                         });
    } catch (const zebfile::FileError &Error) {
        throw FileActionError(messages::TableNotExported(NameText(Table.Name), Path, Error.what()));
    } catch (const std::runtime_error &Error) {
        throw ActionError(messages::TableNotExported(NameText(Table.Name), Path, Error.what()));
    }
    return static_cast<uint64_t>(rows.RecordCount());
}

void ExportShownCellsToWorkbook(const std::string &Path, std::string_view SheetName, size_t Rows,
                                const std::vector<FieldKind> &Kinds,
                                const std::function<std::string(size_t Row, size_t Column)> &Text) {
    try {
        WriteXlsWorkbook(Path, Utf16(SheetName), Rows, Kinds.size() + 1, [&](size_t Row, size_t Column) -> SheetCell {
            const std::string text = Text(Row, Column);
            if (Row == 0) return {Utf16(text), std::nullopt};
            return CellOf(Column == 0 ? FieldKind::Unsigned : Kinds[Column - 1], text);
        });
    } catch (const zebfile::FileError &Error) {
        throw FileActionError(messages::TableNotExported(SheetName, Path, Error.what()));
    } catch (const std::runtime_error &Error) {
        throw ActionError(messages::TableNotExported(SheetName, Path, Error.what()));
    }
}

}  // namespace zebtable
