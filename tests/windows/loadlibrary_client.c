/* A Windows program that uses zebcore.dll the way most of its callers do:
 * loaded by name with LoadLibrary, every call bound by name with
 * GetProcAddress. It runs a working session through all twenty calls and the
 * extensions (open, inspect, check, read, write, add, remove, query, save,
 * reopen and compare), then
 * frees the library while databases are open with unsaved changes, and
 * checks that their files were left exactly as they were. */
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "client_fixture.h"
#include "zebcore.h"

/* The call list; each pointer gets its type from the header's declaration. */
// clang-format off
#define ZEB_CALLS(X)                                                                                     \
    X(ZEBOpen) X(ZEBClose) X(ZEBSave) X(ZEBDatabaseCompact) X(ZEBDatabaseGetTableCount)                 \
    X(ZEBTableGetProperties) X(ZEBTableRecordAdd) X(ZEBTableRecordChangeDeleted) X(ZEBTableRecordDeleted) \
    X(ZEBTableRecordRemove) X(ZEBQueryFindUnsignedInt) X(ZEBQueryGetResult) X(ZEBQueryGetResultSize)     \
    X(ZEBFieldGetProperties) X(ZEBFieldGetValueAsFloat) X(ZEBFieldGetValueAsInteger)                     \
    X(ZEBFieldGetValueAsString) X(ZEBFieldSetValueAsFloat) X(ZEBFieldSetValueAsInteger)                  \
    X(ZEBFieldSetValueAsString) X(ZEBFieldGetLayout) X(ZEBTableRecordRead) X(ZEBDatabaseCheck)           \
    X(ZEBDatabaseGetLayout) X(ZEBGetLastError) X(ZEBDatabaseCheckReportSize) X(ZEBFieldGetValueAsInt64)  \
    X(ZEBFieldSetValueAsInt64) X(ZEBFieldReadValues) X(ZEBFieldReadTexts)
// clang-format on
#define ZEB_CALL_COUNT 30

// __typeof__(&Name) gives each member the exact pointer type of the header's declaration, calling
// convention included. The struct thus holds one pointer per name in ZEB_CALLS, under the same
// name.
#define DECLARE_POINTER(Name) __typeof__(&Name) Name;
static struct { ZEB_CALLS(DECLARE_POINTER) } zeb;

static int failures;

// Logs the line and the condition's text, counts it, and goes on with the remaining checks.
#define EXPECT(Condition)                                                                   \
    do {                                                                                    \
        if (!(Condition)) {                                                                 \
            fprintf(stderr, "loadlibrary_client.c:%d: failed: %s\n", __LINE__, #Condition); \
            ++failures;                                                                     \
        }                                                                                   \
    } while (0)

/* Loads the library and binds every call; false when any is missing. */
static HMODULE LoadZebcore(void) {
    HMODULE library = LoadLibraryA("zebcore.dll");
    if (!library) {
        fprintf(stderr, "LoadLibrary(zebcore.dll) failed: error %lu\n", (unsigned long)GetLastError());
        return NULL;
    }
    // Every export in ZEB_CALLS must be found; ZEB_CALL_COUNT (30) has to match the list's length,
    // or loading fails even when all are bound.
    int bound = 0;
// GetProcAddress returns a generic FARPROC. It is cast through void (*)(void) before the typed
// pointer, and each missing name is reported, not only the first.
#define BIND(Name)                                                                \
    zeb.Name = (__typeof__(&Name))(void (*)(void))GetProcAddress(library, #Name); \
    if (zeb.Name) ++bound;                                                        \
    else fprintf(stderr, "GetProcAddress(%s) failed\n", #Name);
    ZEB_CALLS(BIND)
#undef BIND
    if (bound != ZEB_CALL_COUNT) {
        // With a call missing the library is released and NULL returned, so callers stop.
        FreeLibrary(library);
        return NULL;
    }
    return library;
}

typedef struct {
    unsigned char *Data;
    DWORD Length;
} FileBytes;

// Reads the whole file into memory that the caller frees. If the file cannot be opened, Data is
// NULL and Length 0.
static FileBytes ReadBytes(const char *Path) {
    FileBytes bytes = {NULL, 0};
    HANDLE file = CreateFileA(Path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(file, NULL);
    // An empty file still gets a one-byte buffer, so Data is not NULL and two empty files compare
    // equal.
    bytes.Data = malloc(size ? size : 1);
    if (bytes.Data && !ReadFile(file, bytes.Data, size, &bytes.Length, NULL)) bytes.Length = 0;
    CloseHandle(file);
    return bytes;
}

static int SameBytes(FileBytes A, FileBytes B) {
    // A NULL Data from a failed open or allocation makes the files count as different.
    return A.Data && B.Data && A.Length == B.Length && memcmp(A.Data, B.Data, A.Length) == 0;
}

// Out must be large enough for the field's text. The call must succeed and leave buffer pointing
// at Out, so the text lands in the caller's storage.
static void Text(int32_t Handle, const char *Table, const char *Field, int32_t Record, char *Out) {
    char *buffer = Out;
    Out[0] = '\0';
    EXPECT(zeb.ZEBFieldGetValueAsString(Handle, Table, Field, Record, &buffer));
    EXPECT(buffer == Out);
}

/* Open, inspect, read, write, add, remove, query, save, reopen and compare. */
static void WorkingSession(const char *Folder, const char *Path) {
    char upper[MAX_PATH];
    char text[40];
    TableProperties table;
    FieldProperties field;
    // Four letters and a zero: enough for the table and field names copied here, such as "ITEM"
    // and "COST".
    char name[5];

    // The first database opened in a freshly loaded library gets handle 0.
    int32_t h = zeb.ZEBOpen(Path);
    EXPECT(h == 0);
    /* Paths are compared without regard to letter case. */
    snprintf(upper, sizeof upper, "%s", Path);
    for (char *c = upper; *c; ++c) *c = (char)toupper((unsigned char)*c);
    EXPECT(zeb.ZEBOpen(upper) == h);
    // A folder is not a database, and a NULL path is refused.
    EXPECT(zeb.ZEBOpen(Folder) == -1);
    EXPECT(zeb.ZEBOpen(NULL) == -1);

    /* Inspect. */
    EXPECT(zeb.ZEBDatabaseGetTableCount(h) == 2);
    memset(&table, 0, sizeof table);
    // Name points to caller storage, into which the table's name is copied.
    table.Name = name;
    EXPECT(zeb.ZEBTableGetProperties(h, 0, &table));
    EXPECT(strcmp(name, "ITEM") == 0);
    EXPECT(table.FieldCount == 4 && table.Capacity == 5 && table.RecordCount == 3);
    EXPECT(table.DeletedCount == 0 && table.FirstDeleted == 65535);
    EXPECT(zeb.ZEBTableGetProperties(h, 1, &table) && strcmp(name, "SHOP") == 0);
    // FieldCount is set to a value no call returns, to show that a failed call leaves the record
    // untouched.
    table.FieldCount = -7;
    EXPECT(!zeb.ZEBTableGetProperties(h, 2, &table) && table.FieldCount == -7);

    // Filling with 0xAA lets the check below see that the trailing padding byte keeps its value.
    memset(&field, 0xAA, sizeof field);
    field.Name = name;
    EXPECT(zeb.ZEBFieldGetProperties(h, "ITEM", 2, &field));
    EXPECT(strcmp(name, "COST") == 0 && field.BitCount == 32 && field.FieldType == ZEB_FT_FLOAT);
    EXPECT(((unsigned char *)&field)[sizeof field - 1] == 0xAA); /* the padding is not written */
    EXPECT(!zeb.ZEBFieldGetProperties(h, "item", 0, &field));    /* table names are case-sensitive */

    /* The raw view: where a field lies, a record's bytes, the check. */
    {
        FieldLayout layout;
        unsigned char record[16];
        char report[256];
        // 0xEE marks the buffer, so byte 12 shows the read stopped after the record's 12 bytes.
        memset(record, 0xEE, sizeof record);
        layout.Name = name;
        EXPECT(zeb.ZEBFieldGetLayout(h, "ITEM", 1, &layout));
        EXPECT(strcmp(name, "CODE") == 0 && layout.BitOffset == 32 && layout.BitCount == 16 &&
               layout.FieldType == ZEB_FT_UNSIGNED_INTEGER);
        // With no buffer the call returns the record size, 12.
        EXPECT(zeb.ZEBTableRecordRead(h, "ITEM", 1, NULL, 0) == 12);
        EXPECT(zeb.ZEBTableRecordRead(h, "ITEM", 1, record, sizeof record) == 12);
        EXPECT(memcmp(record, "Bow", 4) == 0 && record[4] == 7 && record[5] == 0 && record[12] == 0xEE);
        // A buffer one byte short of the record fails instead of being filled in part.
        EXPECT(zeb.ZEBTableRecordRead(h, "ITEM", 1, record, 11) == -1);
        // "ok" and its zero are 3 bytes, which is what the report-size call returns.
        EXPECT(zeb.ZEBDatabaseCheck(h, report, sizeof report) == 0 && strcmp(report, "ok") == 0);
        EXPECT(zeb.ZEBDatabaseCheck(h + 1, report, sizeof report) == -1);
        EXPECT(zeb.ZEBDatabaseCheckReportSize(h) == 3 && zeb.ZEBDatabaseCheckReportSize(h + 1) == -1);
        EXPECT(zeb.ZEBDatabaseGetLayout(h) == 1 && zeb.ZEBDatabaseGetLayout(h + 1) == -1);
        {
            char reason[64];
            // The call with handle h + 1 just failed, so the last error is about the handle; a
            // successful call afterwards clears it back to 0.
            EXPECT(zeb.ZEBGetLastError(reason, sizeof reason) > 0 && strstr(reason, "handle") != NULL);
            EXPECT(zeb.ZEBDatabaseGetLayout(h) == 1 && zeb.ZEBGetLastError(NULL, 0) == 0);
        }
    }

    /* Read. */
    Text(h, "ITEM", "NAME", 1, text);
    EXPECT(strcmp(text, "Bow") == 0);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "CODE", 1) == 7);
    // LVL is signed, so its stored bits read back as -3.
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "LVL", 1) == -3);
    EXPECT(zeb.ZEBFieldGetValueAsFloat(h, "ITEM", "COST", 0) == 1.5f);
    Text(h, "ITEM", "COST", 2, text);
    EXPECT(strcmp(text, "100") == 0);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "CODE", 3) == 0); /* beyond RecordCount */
    {
        /* Whole columns: the value calls' 32 bits, a float's pattern. */
        uint32_t values[4] = {9, 9, 9, 9};
        float cost;
        // Records 1 and 2 fill values[0] and values[1], and values[2] keeps its 9; -3 arrives as
        // its 32-bit pattern.
        EXPECT(zeb.ZEBFieldReadValues(h, "ITEM", "LVL", 1, 2, values) == 2 && values[0] == (uint32_t)-3 &&
               values[2] == 9);
        EXPECT(zeb.ZEBFieldReadValues(h, "ITEM", "COST", 0, 1, values) == 1);
        // The COST column yields the float's bit pattern, which memcpy turns back into a float.
        memcpy(&cost, values, sizeof cost);
        EXPECT(cost == 1.5f);
        EXPECT(zeb.ZEBFieldReadValues(h, "ITEM", "CODE", 2, 2, values) == -1); /* beyond RecordCount */
        EXPECT(zeb.ZEBFieldReadValues(h, "ITEM", "NAME", 0, 1, values) == -1); /* a string field */
    }
    {
        /* A string column's texts, each with its zero byte, while they fit. */
        char texts[8];
        memset(texts, '#', sizeof texts);
        // "Bow" and its zero take 4 bytes, so texts[4] keeps its '#'.
        EXPECT(zeb.ZEBFieldReadTexts(h, "ITEM", "NAME", 1, 1, texts, sizeof texts) == 1 && strcmp(texts, "Bow") == 0 &&
               texts[4] == '#');
        // Three bytes cannot hold "Bow" and its zero, so the call fails and writes nothing.
        EXPECT(zeb.ZEBFieldReadTexts(h, "ITEM", "NAME", 1, 1, texts + 4, 3) == -1 && texts[4] == '#'); /* no room */
        EXPECT(zeb.ZEBFieldReadTexts(h, "ITEM", "CODE", 0, 1, texts, sizeof texts) == -1);             /* a number */
    }

    /* Write. */
    EXPECT(zeb.ZEBFieldSetValueAsInteger(h, "ITEM", "CODE", 2, 7));
    EXPECT(zeb.ZEBFieldSetValueAsFloat(h, "ITEM", "COST", 2, -2.25f));
    EXPECT(zeb.ZEBFieldSetValueAsString(h, "ITEM", "NAME", 2, "Cog"));
    // LVL is 8 bits: 300 is 0x12C, whose low byte is 0x2C. The call reports failure, yet the next
    // line reads the stored 44.
    EXPECT(!zeb.ZEBFieldSetValueAsInteger(h, "ITEM", "LVL", 2, 300)); /* cut to 8 bits: 44 */
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "LVL", 2) == 44);
    /* The 64-bit calls: two stack slots for the value, a result in two registers. */
    EXPECT(zeb.ZEBFieldSetValueAsInt64(h, "ITEM", "LVL", 2, -3));
    EXPECT(zeb.ZEBFieldGetValueAsInt64(h, "ITEM", "LVL", 2) == -3);
    // The 64-bit set behaves as the 32-bit one: it reports the cut with false and stores 44.
    EXPECT(!zeb.ZEBFieldSetValueAsInt64(h, "ITEM", "LVL", 2, 300) &&
           zeb.ZEBFieldGetValueAsInt64(h, "ITEM", "LVL", 2) == 44);

    /* Query: the records whose CODE is 7. */
    EXPECT(zeb.ZEBQueryFindUnsignedInt(h, "ITEM", "CODE", 7) == 2);
    EXPECT(zeb.ZEBQueryGetResultSize() == 2);
    EXPECT(zeb.ZEBQueryGetResult(0) == 1 && zeb.ZEBQueryGetResult(1) == 2);
    EXPECT(zeb.ZEBQueryGetResult(2) == -1);

    /* Add into a spare slot, mark record 0 deleted, remove it. */
    EXPECT(zeb.ZEBTableRecordAdd(h, "ITEM", 0) == 3);
    EXPECT(zeb.ZEBFieldSetValueAsInteger(h, "ITEM", "CODE", 3, 11));
    EXPECT(zeb.ZEBTableRecordChangeDeleted(h, "ITEM", 0, 0));
    EXPECT(zeb.ZEBTableRecordDeleted(h, "ITEM", 0));
    EXPECT(!zeb.ZEBTableRecordDeleted(h, "ITEM", 1));
    EXPECT(zeb.ZEBTableGetProperties(h, 0, &table));
    // The add raised RecordCount to 4, and the deleted record 0 is now both counted and first in
    // the deleted list.
    EXPECT(table.RecordCount == 4 && table.DeletedCount == 1 && table.FirstDeleted == 0);
    EXPECT(zeb.ZEBTableRecordRemove(h, "ITEM", 0));
    EXPECT(!zeb.ZEBTableRecordRemove(h, "ITEM", 3));
    EXPECT(zeb.ZEBDatabaseCompact(h));
    EXPECT(zeb.ZEBTableGetProperties(h, 0, &table));
    // After compaction FirstDeleted is 65535 again, as on a table with nothing deleted.
    EXPECT(table.Capacity == 5 && table.RecordCount == 3 && table.DeletedCount == 0 && table.FirstDeleted == 65535);

    /* The changes are not saved yet: the check words no longer match. */
    EXPECT(zeb.ZEBDatabaseCheck(h, NULL, 0) > 0);

    /* Save, close, reopen and compare. */
    EXPECT(zeb.ZEBSave(h));
    EXPECT(zeb.ZEBDatabaseCheck(h, NULL, 0) == 0);
    // The saved file is also checked directly from disk by the fixture.
    EXPECT(strcmp(ClientCheckWordProblems(Path, 1), "") == 0);
    EXPECT(zeb.ZEBClose(h));
    // A second close of the same handle fails.
    EXPECT(!zeb.ZEBClose(h));
    // The closed handle is free again, so reopening gets 0.
    h = zeb.ZEBOpen(Path);
    EXPECT(h == 0);
    EXPECT(zeb.ZEBTableGetProperties(h, 0, &table));
    EXPECT(table.Capacity == 5 && table.RecordCount == 3 && table.DeletedCount == 0);
    // Old record 1 is now record 0, old record 2 (Cog) is record 1, and the added record, with an
    // empty name and CODE 11, is record 2.
    Text(h, "ITEM", "NAME", 0, text);
    EXPECT(strcmp(text, "Bow") == 0);
    Text(h, "ITEM", "NAME", 1, text);
    EXPECT(strcmp(text, "Cog") == 0);
    Text(h, "ITEM", "NAME", 2, text);
    EXPECT(strcmp(text, "") == 0);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "CODE", 0) == 7);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "CODE", 1) == 7);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "CODE", 2) == 11);
    EXPECT(zeb.ZEBFieldGetValueAsFloat(h, "ITEM", "COST", 1) == -2.25f);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "LVL", 0) == -3);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "ITEM", "LVL", 1) == 44);
    EXPECT(zeb.ZEBFieldGetValueAsInteger(h, "SHOP", "ID", 1) == 2);
    EXPECT(zeb.ZEBQueryFindUnsignedInt(h, "ITEM", "CODE", 11) == 1 && zeb.ZEBQueryGetResult(0) == 2);
}

/* True when Folder holds a file whose name matches Pattern. */
static int FolderHolds(const char *Folder, const char *Pattern) {
    char search[MAX_PATH];
    WIN32_FIND_DATAA found;
    snprintf(search, sizeof search, "%s\\%s", Folder, Pattern);
    HANDLE find = FindFirstFileA(search, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    return 1;
}

/* Changes two open databases without saving, then frees the library. */
static void UnloadWithUnsavedChanges(const char *Folder, const char *First, const char *Second) {
    // The file bytes are taken before the library loads, for comparison after it is freed.
    FileBytes before1 = ReadBytes(First), before2 = ReadBytes(Second);

    HMODULE library = LoadZebcore();
    EXPECT(library != NULL);
    if (!library) return;
    // Handles follow open order: the first database gets 0, the second 1.
    int32_t a = zeb.ZEBOpen(First), b = zeb.ZEBOpen(Second);
    EXPECT(a == 0 && b == 1);
    EXPECT(zeb.ZEBFieldSetValueAsString(a, "ITEM", "NAME", 0, "Zed"));
    EXPECT(zeb.ZEBTableRecordAdd(a, "ITEM", 1) != 65535);
    EXPECT(zeb.ZEBFieldSetValueAsInteger(b, "SHOP", "ID", 0, 99));
    EXPECT(zeb.ZEBTableRecordRemove(b, "ITEM", 0));
    EXPECT(zeb.ZEBQueryFindUnsignedInt(b, "SHOP", "ID", 99) == 1);

    // The library is freed with both databases holding unsaved changes. GetModuleHandleA returning
    // NULL shows the module left the process.
    EXPECT(FreeLibrary(library));
    EXPECT(GetModuleHandleA("zebcore.dll") == NULL); /* really unloaded */

    FileBytes after1 = ReadBytes(First), after2 = ReadBytes(Second);
    // Neither file may change and no *.zebsave file may appear: freeing the library discards
    // unsaved work.
    EXPECT(SameBytes(before1, after1));
    EXPECT(SameBytes(before2, after2));
    EXPECT(!FolderHolds(Folder, "*.zebsave"));
    free(before1.Data);
    free(before2.Data);
    free(after1.Data);
    free(after2.Data);

    /* Loaded again, the library starts with no database open. */
    library = LoadZebcore();
    EXPECT(library != NULL);
    if (!library) return;
    // A reloaded library has no query results and gives handle 0 to the first open again.
    EXPECT(zeb.ZEBQueryGetResultSize() == 0);
    EXPECT(zeb.ZEBOpen(Second) == 0);
    // The unsaved 99 was discarded, so SHOP record 0 still reads its file value 1.
    EXPECT(zeb.ZEBFieldGetValueAsInteger(0, "SHOP", "ID", 0) == 1);
    EXPECT(FreeLibrary(library));
}

int main(void) {
    char base[MAX_PATH], folder[MAX_PATH], first[MAX_PATH], second[MAX_PATH];
    if (!GetTempPathA(sizeof base, base)) return 2;
    // The process id and tick count make the folder name unique to this run.
    snprintf(folder, sizeof folder, "%szebclient-%lu-%lu", base, (unsigned long)GetCurrentProcessId(),
             (unsigned long)GetTickCount());
    if (!CreateDirectoryA(folder, NULL)) return 2;
    // The mixed-case file name gives the upper-case open in WorkingSession different letters to
    // match.
    snprintf(first, sizeof first, "%s\\Items.zeb", folder);
    snprintf(second, sizeof second, "%s\\shop.zeb", folder);
    // Setup failures return 2, while failed checks return 1.
    if (ClientWriteDatabase(first, 1) != 0 || ClientWriteDatabase(second, 0) != 0) return 2;

    HMODULE library = LoadZebcore();
    if (!library) return 2;
    WorkingSession(folder, first);
    EXPECT(FreeLibrary(library));

    UnloadWithUnsavedChanges(folder, first, second);

    // Files and folder are removed even after failures; only the exit code records them.
    DeleteFileA(first);
    DeleteFileA(second);
    RemoveDirectoryA(folder);
    if (failures) fprintf(stderr, "loadlibrary_client: %d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
