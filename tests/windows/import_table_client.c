/* Binds all twenty calls and the extensions through the import library, as
 * a program linked against zebcore.dll does, and calls each one with
 * arguments that name no open database: each must return its failure result.
 * In the 32-bit build linking this program is the check that the import
 * library carries the stdcall names the header asks for (ZEBOpen@4,
 * ZEBQueryGetResultSize@0, ZEBDatabaseCheck@12, ...); in the 64-bit build it
 * also runs. */
#include <stdio.h>

#include "zebcore.h"

/* Counts failed checks; main returns 1 when any failed. */
static int failures;

/* Reports one failed check and carries on, so a single run lists every call that did not fail. */
static void Expect(int Ok, const char *What) {
    if (!Ok) {
        fprintf(stderr, "import_table_client: %s\n", What);
        ++failures;
    }
}

int main(void) {
    /* The out-records start zeroed so the last check can see whether any failed call wrote into
       them. */
    TableProperties table = {0};
    FieldProperties field = {0};
    FieldLayout layout = {0};
    char text[8] = "";
    /* The string read takes a char**; the pointer is aimed at text, whose first byte must still be
       zero at the end. */
    char *buffer = text;
    uint8_t record[16] = {0};
    char report[16] = "";
    uint32_t values[1] = {0};

    /* No database is opened anywhere in this program, so handle 0 names none for every call below. */
    Expect(ZEBOpen(NULL) == -1, "ZEBOpen(NULL) must fail");
    Expect(!ZEBClose(0), "ZEBClose of a handle that is not open");
    Expect(!ZEBSave(0), "ZEBSave of a handle that is not open");
    Expect(!ZEBDatabaseCompact(0), "ZEBDatabaseCompact of a handle that is not open");
    Expect(ZEBDatabaseGetTableCount(0) == 0, "ZEBDatabaseGetTableCount of a handle that is not open");
    Expect(!ZEBTableGetProperties(0, 0, &table), "ZEBTableGetProperties of a handle that is not open");
    /* 65535 is the add call's failure result, not -1. */
    Expect(ZEBTableRecordAdd(0, "ITEM", 1) == 65535, "ZEBTableRecordAdd of a handle that is not open");
    Expect(!ZEBTableRecordChangeDeleted(0, "ITEM", 0, 1), "ZEBTableRecordChangeDeleted of a handle that is not open");
    Expect(!ZEBTableRecordDeleted(0, "ITEM", 0), "ZEBTableRecordDeleted of a handle that is not open");
    Expect(!ZEBTableRecordRemove(0, "ITEM", 0), "ZEBTableRecordRemove of a handle that is not open");
    Expect(ZEBQueryFindUnsignedInt(0, "ITEM", "CODE", 1) == 0, "ZEBQueryFindUnsignedInt of a handle that is not open");
    /* The query calls take no handle; with no query run, result 0 is -1 and the size is 0. */
    Expect(ZEBQueryGetResult(0) == -1, "ZEBQueryGetResult without a query");
    Expect(ZEBQueryGetResultSize() == 0, "ZEBQueryGetResultSize without a query");
    Expect(!ZEBFieldGetProperties(0, "ITEM", 0, &field), "ZEBFieldGetProperties of a handle that is not open");
    Expect(ZEBFieldGetValueAsFloat(0, "ITEM", "COST", 0) == 0.0f,
           "ZEBFieldGetValueAsFloat of a handle that is not open");
    Expect(ZEBFieldGetValueAsInteger(0, "ITEM", "CODE", 0) == 0,
           "ZEBFieldGetValueAsInteger of a handle that is not open");
    Expect(!ZEBFieldGetValueAsString(0, "ITEM", "NAME", 0, &buffer),
           "ZEBFieldGetValueAsString of a handle that is not open");
    Expect(!ZEBFieldSetValueAsFloat(0, "ITEM", "COST", 0, 1.5f),
           "ZEBFieldSetValueAsFloat of a handle that is not open");
    Expect(!ZEBFieldSetValueAsInteger(0, "ITEM", "CODE", 0, 1),
           "ZEBFieldSetValueAsInteger of a handle that is not open");
    Expect(!ZEBFieldSetValueAsString(0, "ITEM", "NAME", 0, "A"),
           "ZEBFieldSetValueAsString of a handle that is not open");
    Expect(!ZEBFieldGetLayout(0, "ITEM", 0, &layout), "ZEBFieldGetLayout of a handle that is not open");
    Expect(ZEBTableRecordRead(0, "ITEM", 0, record, sizeof record) == -1,
           "ZEBTableRecordRead of a handle that is not open");
    Expect(ZEBDatabaseCheck(0, report, sizeof report) == -1, "ZEBDatabaseCheck of a handle that is not open");
    Expect(ZEBDatabaseGetLayout(0) == -1, "ZEBDatabaseGetLayout of a handle that is not open");
    Expect(ZEBDatabaseCheckReportSize(0) == -1, "ZEBDatabaseCheckReportSize of a handle that is not open");
    Expect(ZEBFieldGetValueAsInt64(0, "ITEM", "CODE", 0) == 0, "ZEBFieldGetValueAsInt64 of a handle that is not open");
    Expect(!ZEBFieldSetValueAsInt64(0, "ITEM", "CODE", 0, -1), "ZEBFieldSetValueAsInt64 of a handle that is not open");
    Expect(ZEBFieldReadValues(0, "ITEM", "CODE", 0, 1, values) == -1,
           "ZEBFieldReadValues of a handle that is not open");
    Expect(ZEBFieldReadTexts(0, "ITEM", "NAME", 0, 1, text, sizeof text) == -1,
           "ZEBFieldReadTexts of a handle that is not open");
    /* After the failures above, the last-error call gives a positive result when asked with no
       buffer. */
    Expect(ZEBGetLastError(NULL, 0) > 0, "ZEBGetLastError after a failed call");
    /* Each out-argument is checked against its zeroed start. */
    Expect(table.Name == NULL && table.FieldCount == 0 && field.BitCount == 0 && text[0] == '\0' &&
               layout.BitOffset == 0 && record[0] == 0 && report[0] == '\0',
           "failed calls must leave the caller's records alone");
    return failures ? 1 : 0;
}
