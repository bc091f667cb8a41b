// A record as the file stores it: its bytes and its deleted state, for the
// record inspector and for telling whether a write changed a record. Every
// read of the bytes is checked: the library is asked the record's size, then
// for that many bytes, and the count it copies must be the size it gave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zebtable {

class Session;

struct StoredRecord {
    std::vector<uint8_t> Bytes;
    bool Deleted = false;
};

// The bytes of record Record of Table (its 8-bit name); none when the
// library has no such record to read (LastCallError says why: among others a
// damaged count that names more records than the table's slots). Raises
// ActionError, ending with the library's reason, when the copy fails or
// copies another count of bytes than the size the library gave.
std::optional<std::vector<uint8_t>> ReadRecordBytes(const Session &Database, const std::string &Table, int Record);

// The record's bytes and deleted state; none when the file has no such
// table or record (another program may have removed it since it was shown).
// Raises ActionError, ending with the library's reason, when a call fails.
std::optional<StoredRecord> ReadStoredRecord(const Session &Database, const std::string &Table, int Record);

}  // namespace zebtable
