/*
 * zebcore - storage library for the game's binary database files.
 *
 * Rules that hold for every call:
 *  - A database is named by a handle, a small integer returned by ZEBOpen.
 *    Tables and fields are named by their names (up to four 8-bit
 *    characters, compared exactly and case-sensitively) or list positions.
 *  - Strings passed in are zero-terminated 8-bit text; a null pointer is the
 *    empty string. The library reads them only during the call and keeps no
 *    pointer to them.
 *  - Buffers and property records are owned by the caller; the library writes
 *    them only during the call. The caller never frees anything that the
 *    library allocated, and the library never frees the caller's memory.
 *  - A field's value text is at most ZEB_MAX_VALUE_TEXT (65,535) bytes and a
 *    zero byte, whatever width the field claims: see ZEBFieldGetValueAsString.
 *  - Failure is reported through the result: -1, 0, 0.0, false or
 *    ZEB_NO_RECORD (65535) depending on the call (each says which). A failure result may also be a
 *    genuine value; ZEBGetLastError tells, and says why. No exception ever
 *    leaves a call.
 *  - Changes live in memory until ZEBSave writes the whole file back;
 *    ZEBClose and the unloading of the library discard unsaved changes.
 *  - The library is not thread-safe: call it from one thread at a time.
 */
#ifndef ZEBCORE_H
#define ZEBCORE_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#define ZEBCALL __stdcall
#else
#define ZEBCALL
#endif

#if defined(_WIN32)
#if defined(ZEBCORE_BUILD)
#define ZEBAPI __declspec(dllexport)
#else
#define ZEBAPI __declspec(dllimport)
#endif
#elif defined(ZEBCORE_BUILD)
#define ZEBAPI __attribute__((visibility("default")))
#else
#define ZEBAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Field type codes; any other stored code behaves as ZEB_FT_UNSIGNED_INTEGER. */
enum {
    ZEB_FT_STRING = 0,
    ZEB_FT_SIGNED_INTEGER = 2,
    ZEB_FT_UNSIGNED_INTEGER = 3,
    ZEB_FT_FLOAT = 4,
    ZEB_FT_INTEGER = 718
};

/* The record index that names no record: a table's FirstDeleted when no
 * record is deleted, and ZEBTableRecordAdd's result when nothing was added.
 * Record indexes are 16-bit, so no record ever has it. */
enum { ZEB_NO_RECORD = 65535 };

/* The longest value text ZEBFieldGetValueAsString writes, without its zero
 * byte. A text field's bytes lie inside its record, and a record is at most
 * 65,535 bytes (its size is a 16-bit word of the table's header); a number's
 * text is far shorter. A field's BitCount is a 32-bit number and may claim
 * more: the text never holds more than this. */
enum { ZEB_MAX_VALUE_TEXT = 65535 };

/* The two file layouts, as ZEBDatabaseGetLayout reports them. */
enum {
    ZEB_LAYOUT_SUM = 0, /* check words are byte sums */
    ZEB_LAYOUT_CRC = 1  /* check words are CRC-32 */
};

/* Filled by ZEBTableGetProperties. Name is input: the address of a caller
 * buffer of at least five bytes that receives the table's name and a zero
 * byte, or null. The other members are output. FirstDeleted is
 * ZEB_NO_RECORD when the table has no deleted record to reuse. */
typedef struct TableProperties {
    char *Name;
    int32_t FieldCount;
    int32_t Capacity;
    int32_t RecordCount;
    int32_t DeletedCount;
    int32_t FirstDeleted;
} TableProperties;

/* Filled by ZEBFieldGetProperties. Name as above; BitCount is the field's
 * width in bits and FieldType its stored type code. The padding after
 * FieldType is never written. */
typedef struct FieldProperties {
    char *Name;
    int32_t BitCount;
    uint16_t FieldType;
} FieldProperties;

/* Opening, closing, saving ------------------------------------------------ */

/* Opens the database file at FileName, or returns the handle under which the
 * same path (compared without letter case) is already open, without reading
 * the file again. -1 when the path is not an existing file or it cannot be
 * read. On Windows FileName is in the calling process's ANSI code page: the
 * system's, or UTF-8 in a program whose manifest declares it
 * (activeCodePage), which names files in any script; paths longer than the
 * system's classic limit of 260 characters work either way. */
ZEBAPI int32_t ZEBCALL ZEBOpen(const char *FileName);

/* Closes the database without saving. false for a handle that is not open. */
ZEBAPI bool ZEBCALL ZEBClose(int32_t Handle);

/* Recomputes every check word and replaces the file on disk with the whole
 * image (temporary file in the same folder, flushed, then renamed over it).
 * A save refuses to replace a file that another program changed since
 * ZEBOpen read it or the last save wrote it, so that such a change is never
 * lost unseen. Writers that must not refuse each other take turns from the
 * open to the save: the editor and zebtool hold an exclusive lock on a
 * hidden ".NAME.zeblock" beside the file meanwhile, which ZEBSave also takes
 * for the replacement when it is free (it never waits for it).
 * false when the handle is not open or the file could not be replaced; the
 * file on disk is then exactly as it was and the database stays open. */
ZEBAPI bool ZEBCALL ZEBSave(int32_t Handle);

/* Removes every deleted record of every table, in memory. false for a handle
 * that is not open. */
ZEBAPI bool ZEBCALL ZEBDatabaseCompact(int32_t Handle);

/* Inspection --------------------------------------------------------------- */

/* Number of tables available; 0 for a handle that is not open. */
ZEBAPI int32_t ZEBCALL ZEBDatabaseGetTableCount(int32_t Handle);

/* Fills Properties for the table at list position TableIndex. false, with the
 * record untouched, when the handle or index is not valid. */
ZEBAPI bool ZEBCALL ZEBTableGetProperties(int32_t Handle, int32_t TableIndex, TableProperties *Properties);

/* Fills Properties for the field at list position FieldIndex of the named
 * table. false, with the record untouched, on any failed check. */
ZEBAPI bool ZEBCALL ZEBFieldGetProperties(int32_t Handle, const char *TableName, int32_t FieldIndex,
                                          FieldProperties *Properties);

/* Records ------------------------------------------------------------------ */

/* Adds an all-zero live record: reuses the deleted record the table names,
 * else a spare slot, else grows the table by one slot when the low byte of
 * Grow is nonzero. The new record's index, or ZEB_NO_RECORD when nothing was
 * added. */
ZEBAPI int32_t ZEBCALL ZEBTableRecordAdd(int32_t Handle, const char *TableName, int32_t Grow);

/* Marks the record live (low byte of Live nonzero) or deleted. true when the
 * record has the requested state afterwards. */
ZEBAPI bool ZEBCALL ZEBTableRecordChangeDeleted(int32_t Handle, const char *TableName, int32_t RecordIndex,
                                                int32_t Live);

/* true when the record is marked deleted; false for a live record and for
 * any failed check. */
ZEBAPI bool ZEBCALL ZEBTableRecordDeleted(int32_t Handle, const char *TableName, int32_t RecordIndex);

/* Removes the record; later records move down by one index. */
ZEBAPI bool ZEBCALL ZEBTableRecordRemove(int32_t Handle, const char *TableName, int32_t RecordIndex);

/* Queries ------------------------------------------------------------------ */

/* Finds the live records whose integer field FieldName holds Value and makes
 * them the library's last query result. The number found; 0 on failure. */
ZEBAPI int32_t ZEBCALL ZEBQueryFindUnsignedInt(int32_t Handle, const char *TableName, const char *FieldName,
                                               int32_t Value);

/* The record index at position ResultIndex of the last query result, or -1. */
ZEBAPI int32_t ZEBCALL ZEBQueryGetResult(int32_t ResultIndex);

/* The number of record indexes in the last query result, or 0. */
ZEBAPI int32_t ZEBCALL ZEBQueryGetResultSize(void);

/* Field values ------------------------------------------------------------- */
/* Each names the record by RecordIndex, below the table's RecordCount. */

/* The value as a float; 0.0 on failure. */
ZEBAPI float ZEBCALL ZEBFieldGetValueAsFloat(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex);

/* The value's low 32 bits as a signed integer; 0 on failure. */
ZEBAPI int32_t ZEBCALL ZEBFieldGetValueAsInteger(int32_t Handle, const char *TableName, const char *FieldName,
                                                 int32_t RecordIndex);

/* Writes the value's text into the buffer whose address *Buffer holds: at
 * most BitCount - 1 characters (none when BitCount is 0) and never more than
 * ZEB_MAX_VALUE_TEXT, then a zero byte, so a buffer of
 * min(max(BitCount, 1), ZEB_MAX_VALUE_TEXT + 1) bytes always suffices.
 * *Buffer itself is unchanged. */
ZEBAPI bool ZEBCALL ZEBFieldGetValueAsString(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex, char **Buffer);

/* The setters write the value and return true when the field reads back as
 * the value given; false on a failed check, or when the field cut, changed
 * or ignored the value. */
ZEBAPI bool ZEBCALL ZEBFieldSetValueAsFloat(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex, float Value);
ZEBAPI bool ZEBCALL ZEBFieldSetValueAsInteger(int32_t Handle, const char *TableName, const char *FieldName,
                                              int32_t RecordIndex, int32_t Value);
ZEBAPI bool ZEBCALL ZEBFieldSetValueAsString(int32_t Handle, const char *TableName, const char *FieldName,
                                             int32_t RecordIndex, const char *Value);

/* Extensions --------------------------------------------------------------- */
/* Calls beyond the twenty, in the same conventions. */

/* Filled by ZEBFieldGetLayout. Name as in FieldProperties; the other members
 * are output: where the field's bits lie in its record (BitOffset counts from
 * the record's first bit), its width in bits and its stored type code. */
typedef struct FieldLayout {
    char *Name;
    uint32_t BitOffset;
    uint32_t BitCount;
    uint16_t FieldType;
} FieldLayout;

/* Like ZEBFieldGetProperties, with the field's bit offset. false, with the
 * record untouched, on any failed check. */
ZEBAPI bool ZEBCALL ZEBFieldGetLayout(int32_t Handle, const char *TableName, int32_t FieldIndex, FieldLayout *Layout);

/* Copies record RecordIndex (below the table's RecordCount) into Buffer.
 * The record size in bytes; with BufferSize 0 nothing is copied (Buffer may
 * be null) and the size is returned. -1 on failure: handle, table, record,
 * or a buffer smaller than the record. Bytes of the record that lie past the
 * end of a damaged file read as zeros. */
ZEBAPI int32_t ZEBCALL ZEBTableRecordRead(int32_t Handle, const char *TableName, int32_t RecordIndex, uint8_t *Buffer,
                                          int32_t BufferSize);

/* The check of a database as it stands in memory (for one just opened: the
 * file as stored). Writes "ok", or one line per problem, into Report (at most
 * ReportSize - 1 bytes and a zero byte; Report may be null when ReportSize
 * is 0). Lines are separated by a line break, without one after the last;
 * a line that does not fit is left out with every line after it. Each line
 * names where (file header, directory, table by name and directory index,
 * field) and what was expected and found, e.g.
 *   table UNIT (directory entry 0): DeletedCount 3 but 4 records in use are marked deleted
 * Names that are not plain visible characters are shown as "$" and the hex
 * of their bytes. The check only reads: the database stays as it was.
 * Result: the number of problems found, also those left out of Report; 0
 * when none; -1 for a handle that is not open. ZEBDatabaseCheckReportSize
 * tells the ReportSize that holds the whole report. */
ZEBAPI int32_t ZEBCALL ZEBDatabaseCheck(int32_t Handle, char *Report, int32_t ReportSize);

/* The ReportSize with which ZEBDatabaseCheck writes its whole report for the
 * database as it stands: the report's length and its zero byte (3 for "ok").
 * With one byte less the last line is left out. A report that would need
 * more than INT32_MAX bytes gives INT32_MAX. -1 for a handle that is not
 * open. Takes as long as the check itself. */
ZEBAPI int32_t ZEBCALL ZEBDatabaseCheckReportSize(int32_t Handle);

/* Which of the two file layouts the database was read in, and is written in
 * on save: ZEB_LAYOUT_CRC (1), ZEB_LAYOUT_SUM (0), or -1 for a handle that
 * is not open. */
ZEBAPI int32_t ZEBCALL ZEBDatabaseGetLayout(int32_t Handle);

/* The reason why the last call on this thread failed, or the empty text when
 * it succeeded: the system's words for a file that could not be read or
 * replaced ("No such file or directory", "Permission denied", "No space left
 * on device", "another program changed the file since it was read"), or the
 * library's (e.g. "the database has no table UNIT"). Writes as much of it as
 * fits into Buffer (at most BufferSize - 1 bytes and a zero byte; Buffer may
 * be null when BufferSize is 0) and returns the length of the whole reason
 * without the zero byte, as snprintf does. Asking changes nothing: the
 * reason stays until the next call that succeeds or fails. */
ZEBAPI int32_t ZEBCALL ZEBGetLastError(char *Buffer, int32_t BufferSize);
/* A field's whole value as a 64-bit integer, for fields wider than the 32
 * bits of ZEBFieldGetValueAsInteger: a signed field's value sign-extended,
 * every other number field's bits as they are (an unsigned field of 64 bits
 * holding 2^64 - 1 gives -1, whose bits the caller reads as unsigned; a
 * float field gives its bit pattern). A string field gives its text read as
 * an integer. 0 on failure (a genuine value too: ZEBGetLastError tells). */
ZEBAPI int64_t ZEBCALL ZEBFieldGetValueAsInt64(int32_t Handle, const char *TableName, const char *FieldName,
                                               int32_t RecordIndex);
/* Writes the low BitCount bits of Value into a number field (a string field
 * is left as it is). true when the field reads back, through
 * ZEBFieldGetValueAsInt64, as Value; false on a failed check, or when the
 * field cut, changed or ignored the value. */
ZEBAPI bool ZEBCALL ZEBFieldSetValueAsInt64(int32_t Handle, const char *TableName, const char *FieldName,
                                            int32_t RecordIndex, int64_t Value);

/* Whole columns ------------------------------------------------------------ */

/* Reads field FieldName of the Count records from FirstRecord on (all below
 * the table's RecordCount) into Values, one element per record in record
 * order: for an integer field the 32 bits ZEBFieldGetValueAsInteger
 * returns, for a float field the 32 bits of its pattern (the value
 * ZEBFieldGetValueAsFloat returns, bit for bit). Result: Count; -1 on
 * failure, with Values untouched: handle, table, field, a string field, a
 * range beyond the records, a negative Count, or no Values for a Count
 * above 0. */
ZEBAPI int32_t ZEBCALL ZEBFieldReadValues(int32_t Handle, const char *TableName, const char *FieldName,
                                          int32_t FirstRecord, int32_t Count, uint32_t *Values);

/* Reads string field FieldName of the Count records from FirstRecord on (all
 * below the table's RecordCount) into Buffer, in record order: each record's
 * text as ZEBFieldGetValueAsString gives it, followed by a zero byte, the
 * next record's text right after. The texts are written while they fit,
 * whole, in the BufferSize bytes: a buffer of ZEB_MAX_VALUE_TEXT + 1 bytes
 * always holds one. Result: the number of records whose texts were written
 * (read the rest from FirstRecord plus that number on); 0 for a Count of 0;
 * -1 on failure, with Buffer untouched: handle, table, field, a field that is
 * not a string, a range beyond the records, a negative Count or BufferSize,
 * no Buffer for a Count above 0, or no room for the first text. */
ZEBAPI int32_t ZEBCALL ZEBFieldReadTexts(int32_t Handle, const char *TableName, const char *FieldName,
                                         int32_t FirstRecord, int32_t Count, char *Buffer, int32_t BufferSize);

#ifdef __cplusplus
}
#endif

#endif /* ZEBCORE_H */
