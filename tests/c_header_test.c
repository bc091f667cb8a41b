/* The public header is plain C: this file includes it and calls through it. */
#include <stddef.h>
#include <stdio.h>

#include "zebcore.h"

/* The program returns 0 only when every call below fails as its header declares. Otherwise it
   prints why and returns 1. */
int main(void) {
    TableProperties table;
    FieldProperties field;
    FieldLayout layout;
    char report[8] = "";
    (void)table;
    (void)field;
    if (ZEBOpen(NULL) != -1) {
        fprintf(stderr, "ZEBOpen(NULL) must fail\n");
        return 1;
    }
    /* Handle -1 was never opened. Each call must give its failure value: 0, false or -1. With no
       query run, the result size is 0, and an error must then be recorded. */
    if (ZEBClose(-1) || ZEBQueryGetResultSize() != 0 || ZEBFieldGetLayout(-1, "T", 0, &layout) ||
        ZEBTableRecordRead(-1, "T", 0, NULL, 0) != -1 || ZEBDatabaseCheck(-1, report, sizeof report) != -1 ||
        ZEBDatabaseGetLayout(-1) != -1 || ZEBDatabaseCheckReportSize(-1) != -1 || ZEBGetLastError(NULL, 0) <= 0 ||
        ZEBFieldGetValueAsInt64(-1, "T", "F", 0) != 0 || ZEBFieldSetValueAsInt64(-1, "T", "F", 0, INT64_MIN) ||
        ZEBFieldReadValues(-1, "T", "F", 0, 0, NULL) != -1 || ZEBFieldReadTexts(-1, "T", "F", 0, 0, NULL, 0) != -1) {
        fprintf(stderr, "calls on nothing must fail\n");
        return 1;
    }
    return 0;
}
