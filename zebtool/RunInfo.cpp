// info and fields: what a file holds.
#include <string>
#include <vector>

#include "Commands.h"
#include "Console.h"
#include "Resolve.h"
#include "StandardStreams.h"
#include "TextTable.h"
#include "core/ActionError.h"
#include "core/DatabaseCheck.h"
#include "core/FileLayout.h"
#include "core/Latin1.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "formats/JsonWriter.h"
#include "formats/Utf8.h"

namespace zebtool {
namespace {

// A path as JSON text: UTF-8 as it is, any other bytes taken as Latin-1.
std::string PathText(const std::string &Path) {
    // Returns Path unchanged when FindInvalidUtf8 finds no bad byte (npos); otherwise the whole
    // path is converted from Latin-1, so a single stray high byte makes every byte at or above
    // 0x80 become a two-byte UTF-8 sequence, and the JSON writer always receives UTF-8.
    return zebtable::formats::FindInvalidUtf8(Path) == std::string::npos ? Path : zebtable::Latin1ToUtf8(Path);
}

}  // namespace

// Opens the file read-only and reads its facts and table list before printing anything, so a file
// that cannot be opened or read leaves standard output empty.
int RunInfo(const Arguments &Args) {
    const std::string &path = Args.At(0);
    // InputPath maps "-" to a temporary file holding standard input; any other path is opened as
    // given.
    const zebtable::Session database(InputPath(path), zebtable::Session::Access::Read);
    const zebtable::FileFacts facts = zebtable::ReadFileFacts(database);
    const std::vector<zebtable::TableInfo> tables = zebtable::ReadTables(database);
    if (tables.empty()) {
        // The library loads any bytes; a file with no table that its check
        // finds fault with is no database at all.
        const zebtable::CheckReport report = zebtable::CheckDatabase(database);
        // Refuses only when the check counts at least one problem and also gave a line to show;
        // the first line becomes the error text. A file that lists any table is never checked
        // here.
        if (report.ProblemCount > 0 && !report.Lines.empty())
            throw zebtable::ActionError(path + " is no database: " + report.Lines.front());
    }
    // With --json the file's facts and one object per table go through a single JsonArrayWriter,
    // which is finished once after the last table and before returning.
    if (Args.Has("json")) {
        zebtable::formats::JsonArrayWriter json(Out(), "tables");
        json.WriteString("file", PathText(path));
        json.WriteString("layout", zebtable::LayoutName(facts.Layout));
        json.WriteUnsigned("size", facts.Size);
        for (const zebtable::TableInfo &table : tables) {
            json.BeginObject();
            json.WriteString("name", zebtable::NameText(table.Name));
            json.WriteInteger("fields", table.FieldCount);
            json.WriteInteger("records", table.RecordCount);
            json.WriteInteger("capacity", table.Capacity);
            json.WriteInteger("deleted", table.DeletedCount);
            // NoRecord marks a table with no deleted record: JSON gets null, the text table gets
            // "-".
            if (table.FirstDeleted == zebtable::NoRecord) json.WriteNull("firstDeleted");
            else json.WriteInteger("firstDeleted", table.FirstDeleted);
            json.EndObject();
        }
        json.Finish();
        return ExitDone;
    }
    // The text form prints the path exactly as given, not through PathText.
    Out() << "file: " << path << "\nlayout: " << zebtable::LayoutName(facts.Layout) << "\nsize: " << facts.Size
          << " bytes\ntables: " << tables.size() << "\n";
    // With no tables the column block, header included, is skipped.
    if (tables.empty()) return ExitDone;
    // The header is the first row, so PrintColumns also counts its width when sizing each column.
    std::vector<std::vector<std::string>> rows{{"TABLE", "FIELDS", "RECORDS", "CAPACITY", "DELETED", "FIRST DELETED"}};
    for (const zebtable::TableInfo &table : tables)
        rows.push_back({zebtable::NameText(table.Name), std::to_string(table.FieldCount),
                        std::to_string(table.RecordCount), std::to_string(table.Capacity),
                        std::to_string(table.DeletedCount),
                        table.FirstDeleted == zebtable::NoRecord ? "-" : std::to_string(table.FirstDeleted)});
    // A blank line separates the facts from the column block.
    Out() << '\n';
    PrintColumns(Out(), rows);
    return ExitDone;
}

// ResolveTable turns the second argument into a TableInfo, and ReadFields lists that table's
// fields in the order they are printed.
int RunFields(const Arguments &Args) {
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::TableInfo table = ResolveTable(database, Args.At(1));
    const std::vector<zebtable::FieldInfo> fields = zebtable::ReadFields(database, table);
    if (Args.Has("json")) {
        zebtable::formats::JsonArrayWriter json(Out());
        for (const zebtable::FieldInfo &field : fields) {
            json.BeginObject();
            json.WriteInteger("index", field.Index);
            json.WriteString("name", zebtable::NameText(field.Name));
            json.WriteString("type", zebtable::FieldTypeText(field.Type));
            // typeCode carries the raw value of field.Type next to the text that FieldTypeText
            // gives for it.
            json.WriteInteger("typeCode", field.Type);
            json.WriteUnsigned("bitOffset", field.BitOffset);
            json.WriteUnsigned("bitCount", field.BitCount);
            json.EndObject();
        }
        json.Finish();
        return ExitDone;
    }
    std::vector<std::vector<std::string>> rows{{"INDEX", "NAME", "TYPE", "BIT OFFSET", "BIT COUNT"}};
    for (const zebtable::FieldInfo &field : fields)
        rows.push_back({std::to_string(field.Index), zebtable::NameText(field.Name),
                        zebtable::FieldTypeText(field.Type), std::to_string(field.BitOffset),
                        std::to_string(field.BitCount)});
    PrintColumns(Out(), rows);
    return ExitDone;
}

}  // namespace zebtool
