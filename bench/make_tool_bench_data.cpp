// Writes the databases that bench/zebtool_vs_sqlite.sh measures the command
// line on, into the folder given:
//   wide.db          65,535 x 100 integer fields (IntegerWideTable, seed 1)
//   wide-other.db    the same table with other values (seed 2): exported, it
//                    is a CSV that changes nearly every cell of wide.db
//   hundred-mb.db    about 100 MB in sixteen tables (HundredMegabytes)
#include <cstdio>
#include <string>

#include "bench_data.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tool_bench_data FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    zebtest::WriteFile(folder + "/wide.db", zebbench::IntegerWideTable(1));
    zebtest::WriteFile(folder + "/wide-other.db", zebbench::IntegerWideTable(2));
    zebtest::WriteFile(folder + "/hundred-mb.db", zebbench::HundredMegabytes(true));
    return 0;
}
