// The exported calls: the twenty, then the extensions. Each finds the objects
// its arguments name (the handle check, table lookup, record check, cursor
// step and field lookup, in that order), calls one engine operation and turns
// the outcome into a plain result. No exception leaves a call: every error
// becomes its failure result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "uZEB_Check.h"
#include "zebcore.h"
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

// A string argument; a null pointer is the empty string. Nothing is copied.
std::string_view Text(const char *Value) { return Value ? std::string_view(Value) : std::string_view(); }

// A table or field name argument, zero-terminated; a null pointer is the
// empty name.
const char *Name(const char *Value) { return Value ? Value : ""; }

// Runs Body and returns its result, or Failure when it raises.
template <typename Result, typename Body>
Result Guard(Result Failure, Body &&body) {
    try {
        return body();
    } catch (...) {
        return Failure;
    }
}

TzebDatabase *HandleCheck(int32_t Handle) { return OpenDatabases ? OpenDatabases->Find(Handle) : nullptr; }

TzebTable *TableLookup(int32_t Handle, const char *TableName) {
    TzebDatabase *database = HandleCheck(Handle);
    return database ? database->GetTableByName(Name(TableName)) : nullptr;
}

// Handle check, table lookup, record check, cursor step and field lookup.
// Records at or above Capacity are never addressable, whatever RecordCount
// says.
TzebField *FieldLookup(int32_t Handle, const char *TableName, const char *FieldName, int32_t RecordIndex) {
    TzebTable *table = TableLookup(Handle, TableName);
    if (!table || RecordIndex < 0 || RecordIndex >= table->AddressableRecords()) return nullptr;
    table->SetCurrentRecord(RecordIndex);
    return table->GetFieldByName(Name(FieldName));
}

// Handle check, table lookup and record check.
TzebTable *RecordLookup(int32_t Handle, const char *TableName, int32_t RecordIndex) {
    TzebTable *table = TableLookup(Handle, TableName);
    if (!table || RecordIndex < 0 || RecordIndex >= table->AddressableRecords()) return nullptr;
    return table;
}

// Copies a name of up to four characters and its zero byte.
void CopyName(char *Buffer, const std::string &Name) {
    if (Buffer) std::memcpy(Buffer, Name.c_str(), Name.size() + 1);
}

// Lines of a report in a caller's buffer of Size bytes, kept zero-terminated:
// whole lines, separated by line breaks, up to the first line that does not
// fit.
class ReportBuffer {
  public:
    ReportBuffer(char *Buffer, int32_t Size) : buffer_(Size > 0 ? Buffer : nullptr) {
        if (buffer_) {
            room_ = static_cast<size_t>(Size) - 1;
            buffer_[0] = '\0';
        }
    }
    void Add(std::string_view Line) {
        const size_t needed = (used_ ? 1 : 0) + Line.size();
        if (!buffer_ || full_ || needed > room_ - used_) {
            full_ = true;
            return;
        }
        if (used_) buffer_[used_++] = '\n';
        std::memcpy(buffer_ + used_, Line.data(), Line.size());
        used_ += Line.size();
        buffer_[used_] = '\0';
    }

  private:
    char *buffer_;
    size_t room_ = 0, used_ = 0;
    bool full_ = false;
};

}  // namespace

extern "C" {

ZEBAPI int32_t ZEBCALL ZEBOpen(const char *FileName) {
    return Guard<int32_t>(-1, [&] { return OpenDatabases ? OpenDatabases->Open(std::string(Text(FileName))) : -1; });
}

ZEBAPI bool ZEBCALL ZEBClose(int32_t Handle) {
    return Guard(false, [&] { return OpenDatabases && OpenDatabases->Close(Handle); });
}

ZEBAPI bool ZEBCALL ZEBSave(int32_t Handle) {
    return Guard(false, [&] {
        TzebDatabase *database = HandleCheck(Handle);
        if (!database) return false;
        database->Save();
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBDatabaseCompact(int32_t Handle) {
    return Guard(false, [&] {
        TzebDatabase *database = HandleCheck(Handle);
        if (!database) return false;
        database->Compact();
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseGetTableCount(int32_t Handle) {
    return Guard<int32_t>(0, [&] {
        TzebDatabase *database = HandleCheck(Handle);
        return database ? database->GetTableCount() : 0;
    });
}

ZEBAPI bool ZEBCALL ZEBTableGetProperties(int32_t Handle, int32_t TableIndex, TableProperties *Properties) {
    return Guard(false, [&] {
        TzebDatabase *database = HandleCheck(Handle);
        TzebTable *table = database ? database->GetTable(TableIndex) : nullptr;
        if (!table || !Properties) return false;
        CopyName(Properties->Name, table->Name);
        Properties->FieldCount = table->GetFieldCount();
        Properties->Capacity = table->Capacity;
        Properties->RecordCount = table->RecordCount;
        Properties->DeletedCount = table->DeletedCount;
        Properties->FirstDeleted = table->GetFirstDeleted();
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldGetProperties(int32_t Handle, const char *TableName, int32_t FieldIndex,
                                         FieldProperties *Properties) {
    return Guard(false, [&] {
        TzebTable *table = TableLookup(Handle, TableName);
        TzebField *field = table ? table->GetField(FieldIndex) : nullptr;
        if (!field || !Properties) return false;
        CopyName(Properties->Name, field->Name);
        Properties->BitCount = static_cast<int32_t>(field->BitCount);
        Properties->FieldType = field->FieldType;
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBTableRecordAdd(int32_t Handle, const char *TableName, int32_t Grow) {
    return Guard<int32_t>(65535, [&]() -> int32_t {
        TzebTable *table = TableLookup(Handle, TableName);
        if (!table) return 65535;
        return table->AddRecord((Grow & 0xFF) != 0);
    });
}

ZEBAPI bool ZEBCALL ZEBTableRecordChangeDeleted(int32_t Handle, const char *TableName, int32_t RecordIndex,
                                               int32_t Live) {
    return Guard(false, [&] {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return false;
        const bool live = (Live & 0xFF) != 0;
        table->ChangeDeleted(static_cast<uint16_t>(RecordIndex), live);
        table->SetCurrentRecord(RecordIndex);
        return table->IsDeleted() != live;
    });
}

ZEBAPI bool ZEBCALL ZEBTableRecordDeleted(int32_t Handle, const char *TableName, int32_t RecordIndex) {
    return Guard(false, [&] {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return false;
        table->SetCurrentRecord(RecordIndex);
        return table->IsDeleted();
    });
}

ZEBAPI bool ZEBCALL ZEBTableRecordRemove(int32_t Handle, const char *TableName, int32_t RecordIndex) {
    return Guard(false, [&] {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        return table && table->RemoveRecord(static_cast<uint16_t>(RecordIndex));
    });
}

ZEBAPI int32_t ZEBCALL ZEBQueryFindUnsignedInt(int32_t Handle, const char *TableName, const char *FieldName,
                                              int32_t Value) {
    return Guard<int32_t>(0, [&]() -> int32_t {
        TzebTable *table = TableLookup(Handle, TableName);
        if (!table) return 0;
        bool fieldFound = false;
        BucketRef bucket = table->FindValue(Name(FieldName), Value, fieldFound);
        LastQueryResult = bucket;
        return bucket ? static_cast<int32_t>(bucket->size()) : 0;
    });
}

ZEBAPI int32_t ZEBCALL ZEBQueryGetResult(int32_t ResultIndex) {
    BucketRef bucket = LastQueryResult.lock();
    if (!bucket || ResultIndex < 0 || static_cast<size_t>(ResultIndex) >= bucket->size()) return -1;
    return (*bucket)[static_cast<size_t>(ResultIndex)];
}

ZEBAPI int32_t ZEBCALL ZEBQueryGetResultSize(void) {
    BucketRef bucket = LastQueryResult.lock();
    return bucket ? static_cast<int32_t>(bucket->size()) : 0;
}

ZEBAPI float ZEBCALL ZEBFieldGetValueAsFloat(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex) {
    return Guard(0.0f, [&] {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        return field ? field->GetAsFloat() : 0.0f;
    });
}

ZEBAPI int32_t ZEBCALL ZEBFieldGetValueAsInteger(int32_t Handle, const char *TableName, const char *FieldName,
                                                int32_t RecordIndex) {
    return Guard<int32_t>(0, [&] {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        return field ? static_cast<int32_t>(field->GetAsInteger()) : 0;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldGetValueAsString(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex, char **Buffer) {
    return Guard(false, [&] {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field || !Buffer || !*Buffer) return false;
        TzebField::TextBuffer scratch;
        const std::string_view text = field->GetText(scratch);
        const size_t limit = field->BitCount == 0 ? 0 : field->BitCount - 1;
        const size_t count = text.size() < limit ? text.size() : limit;
        if (count) std::memcpy(*Buffer, text.data(), count);  // an empty text may have no address
        (*Buffer)[count] = '\0';
        return true;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsFloat(int32_t Handle, const char *TableName, const char *FieldName,
                                           int32_t RecordIndex, float Value) {
    return Guard(false, [&] {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return false;
        field->SetAsFloat(Value);
        // A NaN reads back as true when the same NaN pattern was stored: the
        // field holds exactly what was asked for.
        const float back = field->GetAsFloat();
        if (Value != Value) return back != back && std::memcmp(&back, &Value, sizeof Value) == 0;
        return back == Value;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsInteger(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex, int32_t Value) {
    return Guard(false, [&] {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return false;
        field->SetAsInteger(Value);
        return field->GetAsInteger() == int64_t{Value};
    });
}

ZEBAPI bool ZEBCALL ZEBFieldSetValueAsString(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex, const char *Value) {
    return Guard(false, [&] {
        TzebField *field = FieldLookup(Handle, TableName, FieldName, RecordIndex);
        if (!field) return false;
        const std::string_view text = Text(Value);
        field->SetAsString(text);
        TzebField::TextBuffer scratch;
        return field->GetText(scratch) == text;
    });
}

ZEBAPI bool ZEBCALL ZEBFieldGetLayout(int32_t Handle, const char *TableName, int32_t FieldIndex, FieldLayout *Layout) {
    return Guard(false, [&] {
        TzebTable *table = TableLookup(Handle, TableName);
        TzebField *field = table ? table->GetField(FieldIndex) : nullptr;
        if (!field || !Layout) return false;
        CopyName(Layout->Name, field->Name);
        Layout->BitOffset = field->BitOffset;
        Layout->BitCount = field->BitCount;
        Layout->FieldType = field->FieldType;
        return true;
    });
}

ZEBAPI int32_t ZEBCALL ZEBTableRecordRead(int32_t Handle, const char *TableName, int32_t RecordIndex, uint8_t *Buffer,
                                         int32_t BufferSize) {
    return Guard<int32_t>(-1, [&]() -> int32_t {
        TzebTable *table = RecordLookup(Handle, TableName, RecordIndex);
        if (!table) return -1;
        const int32_t size = table->RecordSize;
        if (BufferSize == 0) return size;
        if (!Buffer || BufferSize < size) return -1;
        std::memset(Buffer, 0, static_cast<size_t>(size));
        table->Database.Stream.ReadAt(table->RecordPos(RecordIndex), Buffer, static_cast<size_t>(size));
        return size;
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseCheck(int32_t Handle, char *Report, int32_t ReportSize) {
    return Guard<int32_t>(-1, [&]() -> int32_t {
        const TzebDatabase *database = HandleCheck(Handle);
        if (!database) return -1;
        ReportBuffer report(Report, ReportSize);
        const uint64_t problems = CheckDatabase(*database, [&](std::string_view Line) { report.Add(Line); });
        if (problems == 0) report.Add("ok");
        return static_cast<int32_t>(std::min<uint64_t>(problems, INT32_MAX));
    });
}

ZEBAPI int32_t ZEBCALL ZEBDatabaseGetLayout(int32_t Handle) {
    return Guard<int32_t>(-1, [&]() -> int32_t {
        const TzebDatabase *database = HandleCheck(Handle);
        if (!database) return -1;
        return database->CrcLayout ? 1 : 0;
    });
}

}  // extern "C"
