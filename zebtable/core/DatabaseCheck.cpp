#include "core/DatabaseCheck.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// A check result below 0: the session's database could not be checked.
int32_t Checked(const Session &Database, int32_t Result) {
    if (Result < 0) throw ActionError(messages::NotChecked(Database.Path()));
    return Result;
}

// Fields that reach onto the deleted bit of their table's records (of a
// table with records, whose size the library tells), into Report.
void AddLayoutWarnings(const Session &Database, CheckReport &Report) {
    for (const TableInfo &table : ReadTables(Database)) {
        if (table.NameOwner != table.Index || table.RecordCount <= 0) continue;
        const int32_t size = ZEBTableRecordRead(Database.Handle(), table.Name.c_str(), 0, nullptr, 0);
        if (size <= 0) continue;
        const uint64_t deletedBit = uint64_t(size) * 8 - 1;
        for (const FieldInfo &field : ReadFields(Database, table)) {
            if (field.BitCount == 0) continue;
            const bool text = field.Kind == FieldKind::Text;
            const uint64_t begin = text ? field.BitOffset / 8 * 8 : field.BitOffset;
            const uint64_t end = text ? begin + (uint64_t{field.BitCount} + 7) / 8 * 8 : begin + field.BitCount;
            if (begin <= deletedBit && deletedBit < end) {
                Report.Warnings.push_back("table " + NameText(table.Name) + ", field " + NameText(field.Name) +
                                          ": reaches onto the records' deleted bit (bit " + std::to_string(deletedBit) +
                                          "); a value that would change a record's deleted state is not written");
                Report.WarnedFields.emplace_back(table.Name, field.Name);
            }
        }
    }
}

}  // namespace

CheckReport CheckDatabase(const Session &Database) {
    // The library tells the room the whole report needs; a report beyond
    // MaxReportBytes is read as far as that holds.
    const int32_t handle = Database.Handle();
    const auto needed = static_cast<size_t>(Checked(Database, ZEBDatabaseCheckReportSize(handle)));
    const size_t size = std::min(needed, MaxReportBytes);
    auto buffer = std::make_unique<char[]>(size);
    CheckReport report;
    report.ProblemCount = Checked(Database, ZEBDatabaseCheck(handle, buffer.get(), static_cast<int32_t>(size)));
    AddLayoutWarnings(Database, report);
    if (report.ProblemCount == 0) return report;
    std::string_view text(buffer.get());
    while (!text.empty()) {
        const size_t end = text.find('\n');
        report.Lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return report;
}

}  // namespace zebtable
