#include "records/StoredRecord.h"

#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "zebcore.h"

namespace zebtable {
namespace {

ActionError CannotRead(const std::string &Table, int Record, std::string_view Reason) {
    return ActionError(messages::RecordUnreadable(NameText(Table), Record, Reason));
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadRecordBytes(const Session &Database, const std::string &Table, int Record) {
    const int32_t size = ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A record of no bytes has nothing to copy; a buffer size of 0 would ask
    // for the size again.
    if (size == 0) return bytes;
    const int32_t read = ZEBTableRecordRead(Database.Handle(), Table.c_str(), Record, bytes.data(), size);
    if (read < 0) throw CannotRead(Table, Record, LastCallError());
    if (read != size)
        throw CannotRead(
            Table, Record,
            "the library copied " + std::to_string(read) + " bytes of a record of " + std::to_string(size));
    return bytes;
}

std::optional<StoredRecord> ReadStoredRecord(const Session &Database, const std::string &Table, int Record) {
    const auto table = FindTable(ReadTables(Database), Table);
    if (!table || Record < 0 || Record >= table->RecordCount) return std::nullopt;
    StoredRecord stored;
    std::optional<std::vector<uint8_t>> bytes = ReadRecordBytes(Database, Table, Record);
    if (!bytes) throw CannotRead(Table, Record, LastCallError());
    stored.Bytes = std::move(*bytes);
    // The call answers false for a live record and for a failed one alike:
    // only the reason tells them apart.
    stored.Deleted = ZEBTableRecordDeleted(Database.Handle(), Table.c_str(), Record);
    if (!stored.Deleted)
        if (const std::string reason = LastCallError(); !reason.empty()) throw CannotRead(Table, Record, reason);
    return stored;
}

}  // namespace zebtable
