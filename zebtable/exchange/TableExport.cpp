/*
 * Exports every record of a table as CSV, TSV or a JSON array, reading each record's exact cell
 * texts through TableRows. ExportTable opens the rows and, when a schema is given, its value
 * labels, then hands both to the writer for the format; a workbook is not written here and raises
 * logic_error. Each writer walks the records in index order, calling Read before asking for any
 * text, and writes a field's label instead of its text when the schema has one for that text. Both
 * writers return the number of records written.
 */
#include "exchange/TableExport.h"

#include <charconv>
#include <cmath>

#include "cells/CellNumbers.h"
#include "cells/TableRows.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "formats/DelimitedWriter.h"
#include "formats/JsonWriter.h"
#include "schema/ValueLabels.h"

namespace zebtable {
namespace {

// The machine formats' decimal separator, whatever the locale.

uint64_t WriteDelimited(TableRows &Rows, const ValueLabels *Labels, formats::DelimitedFormat Format,
                        std::ostream &Output) {
    formats::DelimitedWriter writer(Output, Format);
    writer.WriteField(messages::RecordColumnTitle);
    for (const FieldInfo &field : Rows.Fields()) writer.WriteField(NameText(field.Name));
    writer.EndRow();
    const size_t fields = Rows.Fields().size();
    // Room for any int's decimal digits and sign; to_chars writes no terminator, so the view's
    // length comes from the end pointer it returns.
    char number[24];
    for (int record = 0; record < Rows.RecordCount(); ++record) {
        Rows.Read(record);
        // The record index fills the first column, under the record column's title written in the
        // header.
        writer.WriteField(std::string_view(
            number, static_cast<size_t>(std::to_chars(number, number + sizeof number, record).ptr - number)));
        for (size_t f = 0; f < fields; ++f) {
            // A label replaces the text only when the field has labels and one matches this exact
            // text; otherwise the exact text is written.
            if (Labels && Labels->HasLabels(f)) {
                if (const auto label = Labels->LabelOf(f, Rows.Text(f))) {
                    writer.WriteField(*label);
                    continue;
                }
            }
            writer.WriteField(Rows.Text(f));
        }
        writer.EndRow();
    }
    // The header row is not counted.
    return static_cast<uint64_t>(Rows.RecordCount());
}

// A cell's exact text as the number it stands for. The texts are the
// layer's, so they parse; a float that JSON has no number for (a NaN, an
// infinity, a field not of 32 bits) stays its exact text, a string that the
// input rules read back.
void WriteJsonValue(formats::JsonArrayWriter &Writer, std::string_view Name, const FieldInfo &Field,
                    std::string_view Text) {
    const char *begin = Text.data(), *end = Text.data() + Text.size();
    switch (Field.Kind) {
    case FieldKind::Text: Writer.WriteString(Name, Text); return;
    case FieldKind::Signed: {
        int64_t value = 0;
        std::from_chars(begin, end, value);
        Writer.WriteInteger(Name, value);
        return;
    }
    case FieldKind::Unsigned: {
        uint64_t value = 0;
        std::from_chars(begin, end, value);
        Writer.WriteUnsigned(Name, value);
        return;
    }
    case FieldKind::Float: {
        // This text is checked before parsing because from_chars cannot read it; for a 32-bit
        // field it is written as negative zero.
        if (Field.BitCount == 32 && Text == "$80000000") {
            Writer.WriteFloat(Name, -0.0f);  // JSON keeps the sign of zero
            return;
        }
        double value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // A text that fails to parse, stops early (as "1.5x" would) or parses to NaN or infinity
        // goes out as a string instead.
        if (error != std::errc() || stop != end || !std::isfinite(value)) {
            Writer.WriteString(Name, Text);
            return;
        }
        Writer.WriteFloat(Name, static_cast<float>(value));
        return;
    }
    }
}

uint64_t WriteJson(TableRows &Rows, const ValueLabels *Labels, std::ostream &Output) {
    formats::JsonArrayWriter writer(Output);
    std::vector<std::string> names;
    for (const FieldInfo &field : Rows.Fields()) names.push_back(NameText(field.Name));
    const size_t fields = names.size();
    for (int record = 0; record < Rows.RecordCount(); ++record) {
        Rows.Read(record);
        writer.BeginObject();
        // The record index and deleted flag precede the fields, so deleted records are exported
        // too, marked true.
        writer.WriteInteger("record", record);
        writer.WriteBoolean("deleted", Rows.Deleted());
        for (size_t f = 0; f < fields; ++f) {
            if (Labels && Labels->HasLabels(f)) {
                if (const auto label = Labels->LabelOf(f, Rows.Text(f))) {
                    writer.WriteString(names[f], *label);
                    continue;
                }
            }
            // Kind and bit count come from the field at NameOwner's position, not necessarily
            // field f itself.
            WriteJsonValue(writer, names[f], Rows.Fields()[static_cast<size_t>(Rows.Fields()[f].NameOwner)],
                           Rows.Text(f));
        }
        writer.EndObject();
    }
    // Finish closes the array after the last object; an empty table still gets one.
    writer.Finish();
    return static_cast<uint64_t>(Rows.RecordCount());
}

}  // namespace

// The comparison is exact, so "CSV" or any other name gives nullopt.
std::optional<ExportFormat> ExportFormatNamed(std::string_view Name) {
    if (Name == "csv") return ExportFormat::Csv;
    if (Name == "tsv") return ExportFormat::Tsv;
    if (Name == "json") return ExportFormat::Json;
    if (Name == "xls") return ExportFormat::Workbook;
    return std::nullopt;
}

uint64_t ExportTable(const Session &Database, const TableInfo &Table, ExportFormat Format, std::ostream &Output,
                     const SchemaFile *Labels) {
    TableRows rows(Database, Table, FullStop, CellReader::Form::Exact);
    std::optional<ValueLabels> labels;
    // Labels are built only when a schema is given; otherwise the writers get null and skip all
    // label lookups.
    if (Labels) labels.emplace(Database, Table, rows.Fields(), *Labels);
    const ValueLabels *used = labels ? &*labels : nullptr;
    switch (Format) {
    case ExportFormat::Csv: return WriteDelimited(rows, used, formats::DelimitedFormat::Csv, Output);
    case ExportFormat::Tsv: return WriteDelimited(rows, used, formats::DelimitedFormat::Tsv, Output);
    case ExportFormat::Json: return WriteJson(rows, used, Output);
    case ExportFormat::Workbook: break;
    }
    // Reached only for Workbook, which breaks out of the switch.
    throw std::logic_error("a workbook is written to a file, not a stream");
}

}  // namespace zebtable
