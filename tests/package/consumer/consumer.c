/* A C program built against the installed library: calls whose results are
 * known without a database file. Usage: consumer MISSING_PATH */
#include <stdio.h>
#include <string.h>

#include <zebcore.h>

int main(int argc, char **argv) {
    char reason[256];
    int32_t length;
    if (argc != 2) {
        fprintf(stderr, "usage: %s MISSING_PATH\n", argv[0]);
        return 2;
    }
    if (ZEBOpen(argv[1]) != -1) {
        fprintf(stderr, "ZEBOpen of a missing path did not fail\n");
        return 1;
    }
    length = ZEBGetLastError(reason, (int32_t)sizeof reason);
    if (length <= 0 || (size_t)length != strlen(reason)) {
        fprintf(stderr, "ZEBGetLastError gave no reason for the failed open (%d)\n", (int)length);
        return 1;
    }
    if (ZEBClose(-1) || ZEBDatabaseGetLayout(-1) != -1) {
        fprintf(stderr, "calls on a handle that is not open did not fail\n");
        return 1;
    }
    printf("open of a missing path refused: %s\n", reason);
    return 0;
}
