// The exported calls: the twenty, then the extensions. Each finds the objects
// its arguments name (the handle check, table lookup, record check, cursor
// step and field lookup, in that order), calls one engine operation and turns
// the outcome into a plain result. No exception leaves a call: every error
// becomes its failure result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "FileError.h"
#include "uZEB_Check.h"
#include "zebcore.h"
#include "zebcore_LastError.h"
#include "zebcore_Registry.h"

using namespace zeb;
using zeb::api::LastQueryResult;
using zeb::api::OpenDatabases;

namespace {

// The type codes that C callers compare with are the engine's own.
constexpr bool SameCode(int Public, zeb::FieldTypeCode Engine) { return Public == static_cast<int>(Engine); }
static_assert(SameCode(ZEB_FT_STRING, ftString), "ZEB_FT_STRING");
static_assert(SameCode(ZEB_FT_SIGNED_INTEGER, ftSignedInteger), "ZEB_FT_SIGNED_INTEGER");
static_assert(SameCode(ZEB_FT_UNSIGNED_INTEGER, ftUnsignedInteger), "ZEB_FT_UNSIGNED_INTEGER");
static_assert(SameCode(ZEB_FT_FLOAT, ftFloat), "ZEB_FT_FLOAT");
static_assert(SameCode(ZEB_FT_INTEGER, ftInteger), "ZEB_FT_INTEGER");
// So is the index that names no record.
static_assert(ZEB_NO_RECORD == TzebTable::NoRecord, "ZEB_NO_RECORD");

// The header's bound on a value's text holds by the engine's types: a text
// field's bytes lie inside a record, whose size is a 16-bit word, and a
// number's text fits the scratch buffer.
static_assert(std::numeric_limits<decltype(std::declval<TzebTable>().RecordSize())>::max() <= ZEB_MAX_VALUE_TEXT,
              "a record is no longer than ZEB_MAX_VALUE_TEXT");
static_assert(std::tuple_size_v<TzebField::TextBuffer> <= ZEB_MAX_VALUE_TEXT, "a number's text");

// A string argument; a null pointer is the empty string. Nothing is copied.
std::string_view Text(const char *Value) { return Value ? std::string_view(Value) : std::string_view(); }

// A table or field name argument, zero-terminated; a null pointer is the
// empty name.
const char *Name(const char *Value) { return Value ? Value : ""; }

// Runs Body and returns its result, or Failure when it has none or raises.
// A body that has no result has set the reason (Failed); Guard keeps the
// reason of an error raised, and clears it on success. A file error's reason
// is the system's words alone: the caller knows the file.
template <typename Result, typename Body>
Result Guard(Result Failure, Body &&body) {
    try {
        const std::optional<Result> result = body();
        if (!result) return Failure;
        api::ClearLastError();
        return *result;
    } catch (const zebfile::FileError &Error) {
        api::SetLastError(Error.Reason().empty() ? std::string_view(Error.what()) : std::string_view(Error.Reason()));
    } catch (const std::bad_alloc &) {
        api::SetLastError("not enough memory");
    } catch (const std::exception &Error) {
        api::SetLastError(Error.what());
    } catch (...) {
        api::SetLastError("the call failed");
    }
    return Failure;
}

// A call's own check that failed: the reason is kept and the call has no
// result. Allocates nothing, so that a failed value call does not either.
std::nullopt_t Failed(const char *Reason) {
    api::SetLastError(Reason);
    return std::nullopt;
}

// The checks below keep their reason and return none when they fail.
TzebDatabase *HandleCheck(int32_t Handle) {
    TzebDatabase *database = OpenDatabases ? OpenDatabases->Find(Handle) : nullptr;
    if (!database) api::SetLastErrorFormat("no database is open under handle %d", static_cast<int>(Handle));
    return database;
}

TzebTable *TableLookup(int32_t Handle, const char *TableName) {
    TzebDatabase *database = HandleCheck(Handle);
    if (!database) return nullptr;
    TzebTable *table = database->GetTableByName(Name(TableName));
    if (!table) api::SetLastErrorFormat("the database has no table %s", Name(TableName));
    return table;
}

TzebTable *TableAt(TzebDatabase *Database, int32_t TableIndex) {
    if (!Database) return nullptr;
    TzebTable *table = Database->GetTable(TableIndex);
    if (!table) api::SetLastErrorFormat("the database has no table %d", static_cast<int>(TableIndex));
    return table;
}

TzebField *FieldAt(TzebTable *Table, int32_t FieldIndex) {
    if (!Table) return nullptr;
    TzebField *field = Table->GetField(FieldIndex);
    if (!field)
        api::SetLastErrorFormat("table %s has no field %d", Table->Name().c_str(), static_cast<int>(FieldIndex));
    return field;
}

// Handle check, table lookup and record check. Records at or above Capacity
// are never addressable, whatever RecordCount says.
TzebTable *RecordLookup(int32_t Handle, const char *TableName, int32_t RecordIndex) {
    TzebTable *table = TableLookup(Handle, TableName);
    if (!table) return nullptr;
    if (RecordIndex < 0 || RecordIndex >= table->AddressableRecords()) {
        api::SetLastErrorFormat("table %s has no record %d", table->Name().c_str(), static_cast<int>(RecordIndex));
        return nullptr;
    }
    return table;
}

TzebField *NamedField(TzebTable &Table, const char *FieldName) {
    TzebField *field = Table.GetFieldByName(Name(FieldName));
    if (!field) api::SetLastErrorFormat("table %s has no field %s", Table.Name().c_str(), Name(FieldName));
    return field;
}

// Handle check, table lookup, record check, cursor step and field lookup.
TzebField *FieldLookup(int32_t Handle, const char *TableName, const char *FieldName, int32_t RecordIndex) {
    TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
    if (!table) return nullptr;
    table->SetCurrentRecord(RecordIndex);
    return NamedField(*table, FieldName);
}

// The table of a whole-column call, when the records asked for are all in it.
TzebTable *ColumnTable(int32_t Handle, const char *TableName, int32_t FirstRecord, int32_t Count) {
    TzebTable *table = TableLookup(Handle, TableName);
    if (!table) return nullptr;
    const int64_t end = int64_t{FirstRecord} + Count;
    if (FirstRecord < 0 || Count < 0 || end > table->AddressableRecords()) {
        Failed("the records asked for are not all in the table");
        return nullptr;
    }
    return table;
}

// Copies a name of up to four characters and its zero byte.
void CopyName(char *Buffer, const std::string &Name) {
    if (Buffer) std::memcpy(Buffer, Name.c_str(), Name.size() + 1);
}

// Lines of a report in a caller's buffer of Size bytes, kept zero-terminated:
// whole lines, separated by line breaks, up to the first line that does not
// fit. Counts the bytes the whole report takes, so that the room it needs is
// told by the same code that writes it.
class ReportBuffer {
  public:
    ReportBuffer(char *Buffer, int32_t Size) : buffer_(Size > 0 ? Buffer : nullptr) {
        if (buffer_) {
            room_ = static_cast<size_t>(Size) - 1;
            buffer_[0] = '\0';
        }
    }
    void Add(std::string_view Line) {
        const size_t separator = lines_++ ? 1 : 0;
        const size_t needed = separator + Line.size();
        length_ += needed;
        if (!buffer_ || full_ || needed > room_ - used_) {
            full_ = true;
            return;
        }
        if (separator) buffer_[used_++] = '\n';
        std::memcpy(buffer_ + used_, Line.data(), Line.size());
        used_ += Line.size();
        buffer_[used_] = '\0';
    }
    // The bytes the whole report needs, its zero byte included.
    uint64_t SizeNeeded() const { return length_ + 1; }

  private:
    char *buffer_;
    size_t room_ = 0, used_ = 0;
    uint64_t lines_ = 0, length_ = 0;
    bool full_ = false;
};

// The check's report of Database: "ok", or one line per problem. Returns the
// number of problems.
uint64_t WriteCheckReport(const TzebDatabase &Database, ReportBuffer &Report) {
    const uint64_t problems = CheckDatabase(Database, [&](std::string_view Line) { Report.Add(Line); });
    if (problems == 0) Report.Add("ok");
    return problems;
}

// A count or size as a call's result: beyond INT32_MAX it is INT32_MAX.
int32_t Clamped(uint64_t Value) { return static_cast<int32_t>(std::min<uint64_t>(Value, INT32_MAX)); }

}  // namespace

extern "C" {

ZEBAPI int32_t ZEBCALL ZEBOpen(const char *FileName) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        if (!OpenDatabases) return Failed("the library is not loaded");
        return OpenDatabases->Open(std::string(Text(FileName)));
    });
}

ZEBAPI bool ZEBCALL ZEBClose(int32_t Handle) {
    return Guard(false, [&]() -> std::optional<bool> {
        if (!HandleCheck(Handle)) return std::nullopt;
        return OpenDatabases->Close(Handle);
    });
}

ZEBAPI bool ZEBCALL ZEBSave(int32_t Handle) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebDatabase *database = HandleCheck(Handle);
        if (!database) return std::nullopt;
        database->Save();
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBDatabaseCompact(int32_t Handle) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebDatabase *database = HandleCheck(Handle);
        if (!database) return std::nullopt;
        database->Compact();
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseGetTableCount(int32_t Handle) {
    return Guard<int32_t>(0, [&]() -> std::optional<int32_t> {
        const TzebDatabase *database = HandleCheck(Handle);
        if (!database) return std::nullopt;
        return database->GetTableCount();
    });
}

ZEBAPI bool ZEBCALL ZEBTableGetProperties(int32_t Handle, int32_t TableIndex, TableProperties *Properties) {
    return Guard(false, [&]() -> std::optional<bool> {
        const TzebTable *table = TableAt(HandleCheck(Handle), TableIndex);
        if (!table) return std::nullopt;
        if (!Properties) return Failed("no record for the properties was given");
        CopyName(Properties->Name, table->Name());
        Properties->FieldCount = table->GetFieldCount();
        Properties->Capacity = table->Capacity();
        Properties->RecordCount = table->RecordCount();
        Properties->DeletedCount = table->DeletedCount();
        Properties->FirstDeleted = table->GetFirstDeleted();
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldGetProperties(int32_t Handle, const char *TableName, int32_t FieldIndex,
                                          FieldProperties *Properties) {
    return Guard(false, [&]() -> std::optional<bool> {
        const TzebField *field = FieldAt(TableLookup(Handle, TableName), FieldIndex);
        if (!field) return std::nullopt;
        if (!Properties) return Failed("no record for the properties was given");
        CopyName(Properties->Name, field->Name());
        Properties->BitCount = static_cast<int32_t>(field->BitCount());
        Properties->FieldType = field->FieldType();
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBTableRecordAdd(int32_t Handle, const char *TableName, int32_t Grow) {
    return Guard<int32_t>(ZEB_NO_RECORD, [&]() -> std::optional<int32_t> {
        TzebTable *table = TableLookup(Handle, TableName);
        if (!table) return std::nullopt;
        const bool grow = (Grow & 0xFF) != 0;
        const int32_t added = table->AddRecord(grow);
        if (added == ZEB_NO_RECORD)
            return Failed(grow ? "the table has no free record slot and cannot grow"
                               : "the table has no free record slot and was not allowed to grow");
        return added;
    });
}

ZEBAPI bool ZEBCALL ZEBTableRecordChangeDeleted(int32_t Handle, const char *TableName, int32_t RecordIndex,
                                                int32_t Live) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return std::nullopt;
        const bool live = (Live & 0xFF) != 0;
        table->ChangeDeleted(static_cast<uint16_t>(RecordIndex), live);
        table->SetCurrentRecord(RecordIndex);
        if (table->IsDeleted() == live)
            return Failed(live ? "the record could not be marked live" : "the record could not be marked deleted");
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBTableRecordDeleted(int32_t Handle, const char *TableName, int32_t RecordIndex) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return std::nullopt;
        table->SetCurrentRecord(RecordIndex);
        return table->IsDeleted();
    });
}

ZEBAPI bool ZEBCALL ZEBTableRecordRemove(int32_t Handle, const char *TableName, int32_t RecordIndex) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return std::nullopt;
        if (!table->RemoveRecord(static_cast<uint16_t>(RecordIndex))) return Failed("the record could not be removed");
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBQueryFindUnsignedInt(int32_t Handle, const char *TableName, const char *FieldName,
                                               int32_t Value) {
    return Guard<int32_t>(0, [&]() -> std::optional<int32_t> {
        TzebTable *table = TableLookup(Handle, TableName);
        if (!table) return std::nullopt;
        bool fieldFound = false;
        BucketRef bucket = table->FindValue(Name(FieldName), Value, fieldFound);
        LastQueryResult = bucket;
        if (!fieldFound) {
            api::SetLastErrorFormat("table %s has no field %s", table->Name().c_str(), Name(FieldName));
            return std::nullopt;
        }
        return bucket ? static_cast<int32_t>(bucket->size()) : 0;
    });
}

ZEBAPI int32_t ZEBCALL ZEBQueryGetResult(int32_t ResultIndex) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        BucketRef bucket = LastQueryResult.lock();
        if (!bucket) return Failed("there is no query result");
        if (ResultIndex < 0 || static_cast<size_t>(ResultIndex) >= bucket->size())
            return Failed("the query result has no entry of that number");
        return (*bucket)[static_cast<size_t>(ResultIndex)];
    });
}

ZEBAPI int32_t ZEBCALL ZEBQueryGetResultSize(void) {
    return Guard<int32_t>(0, [&]() -> std::optional<int32_t> {
        BucketRef bucket = LastQueryResult.lock();
        return bucket ? static_cast<int32_t>(bucket->size()) : 0;
    });
}

ZEBAPI float ZEBCALL ZEBFieldGetValueAsFloat(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex) {
    return Guard(0.0f, [&]() -> std::optional<float> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        return field->GetAsFloat();
    });
}

ZEBAPI int32_t ZEBCALL ZEBFieldGetValueAsInteger(int32_t Handle, const char *TableName, const char *FieldName,
                                                 int32_t RecordIndex) {
    return Guard<int32_t>(0, [&]() -> std::optional<int32_t> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        return static_cast<int32_t>(field->GetAsInteger());
    });
}

ZEBAPI bool ZEBCALL ZEBFieldGetValueAsString(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex, char **Buffer) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        if (!Buffer || !*Buffer) return Failed("no buffer was given");
        TzebField::TextBuffer scratch;
        const std::string_view text = field->GetText(scratch);
        const size_t limit = field->BitCount() == 0 ? 0 : field->BitCount() - 1;
        const size_t count = std::min({text.size(), limit, size_t{ZEB_MAX_VALUE_TEXT}});
        if (count) std::memcpy(*Buffer, text.data(), count);  // an empty text may have no address
        (*Buffer)[count] = '\0';
        return true;
    });
}

// The reason of a set call whose value reads back otherwise.
constexpr const char *ReadBackDiffers = "the field cannot hold the value exactly";

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsFloat(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex, float Value) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        field->SetAsFloat(Value);
        // A NaN reads back as true when the same NaN pattern was stored: the
        // field holds exactly what was asked for.
        const float back = field->GetAsFloat();
        const bool same =
            Value != Value ? back != back && std::memcmp(&back, &Value, sizeof Value) == 0 : back == Value;
        if (!same) return Failed(ReadBackDiffers);
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsInteger(int32_t Handle, const char *TableName, const char *FieldName,
                                              int32_t RecordIndex, int32_t Value) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        field->SetAsInteger(Value);
        if (field->GetAsInteger() != int64_t{Value}) return Failed(ReadBackDiffers);
        return true;
    });
}

ZEBAPI int64_t ZEBCALL ZEBFieldGetValueAsInt64(int32_t Handle, const char *TableName, const char *FieldName,
                                               int32_t RecordIndex) {
    return Guard<int64_t>(0, [&]() -> std::optional<int64_t> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        return field->GetAsInteger();
    });
}

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsInt64(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex, int64_t Value) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        field->SetAsInteger(Value);
        if (field->GetAsInteger() != Value) return Failed(ReadBackDiffers);
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsString(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex, const char *Value) {
    return Guard(false, [&]() -> std::optional<bool> {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return std::nullopt;
        const std::string_view text = Text(Value);
        field->SetAsString(text);
        TzebField::TextBuffer scratch;
        if (field->GetText(scratch) != text) return Failed(ReadBackDiffers);
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldGetLayout(int32_t Handle, const char *TableName, int32_t FieldIndex, FieldLayout *Layout) {
    return Guard(false, [&]() -> std::optional<bool> {
        const TzebField *field = FieldAt(TableLookup(Handle, TableName), FieldIndex);
        if (!field) return std::nullopt;
        if (!Layout) return Failed("no record for the layout was given");
        CopyName(Layout->Name, field->Name());
        Layout->BitOffset = field->BitOffset();
        Layout->BitCount = field->BitCount();
        Layout->FieldType = field->FieldType();
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBTableRecordRead(int32_t Handle, const char *TableName, int32_t RecordIndex, uint8_t *Buffer,
                                          int32_t BufferSize) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return std::nullopt;
        const int32_t size = table->RecordSize();
        if (BufferSize == 0) return size;
        if (!Buffer || BufferSize < size) return Failed("the buffer is smaller than the record");
        table->ReadRecord(static_cast<uint16_t>(RecordIndex), Buffer);
        return size;
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseCheck(int32_t Handle, char *Report, int32_t ReportSize) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        const TzebDatabase *database = HandleCheck(Handle);
        if (!database) return std::nullopt;
        ReportBuffer report(Report, ReportSize);
        return Clamped(WriteCheckReport(*database, report));
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseCheckReportSize(int32_t Handle) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        const TzebDatabase *database = HandleCheck(Handle);
        if (!database) return std::nullopt;
        ReportBuffer report(nullptr, 0);
        WriteCheckReport(*database, report);
        return Clamped(report.SizeNeeded());
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseGetLayout(int32_t Handle) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        const TzebDatabase *database = HandleCheck(Handle);
        if (!database) return std::nullopt;
        return database->CrcLayout() ? ZEB_LAYOUT_CRC : ZEB_LAYOUT_SUM;
    });
}

ZEBAPI int32_t ZEBCALL ZEBGetLastError(char *Buffer, int32_t BufferSize) {
    // Reads the reason without touching it: asking for it is no call that
    // succeeds or fails.
    const std::string_view reason = api::LastError();
    if (Buffer && BufferSize > 0) {
        const size_t count = std::min(reason.size(), static_cast<size_t>(BufferSize) - 1);
        std::memcpy(Buffer, reason.data(), count);
        Buffer[count] = '\0';
    }
    return static_cast<int32_t>(std::min<size_t>(reason.size(), INT32_MAX));
}

// Whole columns ------------------------------------------------------------

ZEBAPI int32_t ZEBCALL ZEBFieldReadValues(int32_t Handle, const char *TableName, const char *FieldName,
                                          int32_t FirstRecord, int32_t Count, uint32_t *Values) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        TzebTable *table = ColumnTable(Handle, TableName, FirstRecord, Count);
        if (!table) return std::nullopt;
        if (Count > 0 && !Values) return Failed("no array was given");
        TzebField *field = NamedField(*table, FieldName);
        if (!field) return std::nullopt;
        if (field->FieldType() == ftString) return Failed("a string field has no numbers to read");
        field->ReadLow32(FirstRecord, Count, Values);
        // The cursor as the value calls leave it: on the last record read.
        if (Count > 0) table->SetCurrentRecord(FirstRecord + Count - 1);
        return Count;
    });
}

ZEBAPI int32_t ZEBCALL ZEBFieldReadTexts(int32_t Handle, const char *TableName, const char *FieldName,
                                         int32_t FirstRecord, int32_t Count, char *Buffer, int32_t BufferSize) {
    return Guard<int32_t>(-1, [&]() -> std::optional<int32_t> {
        TzebTable *table = ColumnTable(Handle, TableName, FirstRecord, Count);
        if (!table) return std::nullopt;
        if (BufferSize < 0) return Failed("the buffer's size is negative");
        if (Count > 0 && !Buffer) return Failed("no buffer was given");
        TzebField *field = NamedField(*table, FieldName);
        if (!field) return std::nullopt;
        if (field->FieldType() != ftString) return Failed("a number field has no texts to read");
        // Each text cut as the value call cuts it.
        const size_t limit = std::min<size_t>(field->BitCount() == 0 ? 0 : field->BitCount() - 1, ZEB_MAX_VALUE_TEXT);
        const int32_t done = field->ReadTexts(FirstRecord, Count, limit, Buffer, static_cast<size_t>(BufferSize));
        if (Count > 0 && done == 0) return Failed("the buffer has no room for the first text");
        // The cursor as the value calls leave it: on the last record read.
        if (done > 0) table->SetCurrentRecord(FirstRecord + done - 1);
        return done;
    });
}

}  // extern "C"
