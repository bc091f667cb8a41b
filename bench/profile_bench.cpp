// The profile of every column of a 65,535 x 100 table beside the grid's own
// load of that table (the front-end layer's read of every cell, which the
// editor's grid makes), in one run: the profile should take at most twice
// the load.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_data.h"
#include "cells/ColumnProfile.h"
#include "cells/TableCells.h"
#include "core/Session.h"

namespace {

const std::string &WidePath() {
    static zebtest::TempDir dir;
    static const std::string path = dir.Write(
        "wide.db",
        zebbench::WideTable(100, getenv("ZEB_RECORDS") ? static_cast<uint32_t>(atoi(getenv("ZEB_RECORDS"))) : 65535));
    return path;
}

void GridLoad(benchmark::State &State) {
    const zebtable::Session database(WidePath(), zebtable::Session::Access::Read);
    for (auto _ : State) {
        const zebtable::TableCells cells = zebtable::ReadTableCells(database, 0, {});
        benchmark::DoNotOptimize(cells.RecordCount());
    }
}
BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond);

void ProfileEveryColumn(benchmark::State &State) {
    const zebtable::Session database(WidePath(), zebtable::Session::Access::Read);
    const zebtable::TableCells cells = zebtable::ReadTableCells(database, 0, {});
    for (auto _ : State) benchmark::DoNotOptimize(zebtable::ProfileTable(cells).size());
}
BENCHMARK(ProfileEveryColumn)->Unit(benchmark::kMillisecond);

}  // namespace
