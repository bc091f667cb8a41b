// The front-end layer's read of a 65,535 x 100 table (every cell's text, as
// the grid shows it, and every record's deleted state) against the bare
// value calls it makes, side by side: what the layer adds per cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bare_calls.h"
#include "bench_data.h"
#include "cells/CellSearch.h"
#include "cells/TableCells.h"
#include "core/Session.h"
#include "zebcore.h"

namespace {

using namespace zebbench;

const std::string &WidePath() {
    static zebtest::TempDir dir;
    static const std::string path =
        dir.Write("wide.db", WideTable(100, getenv("ZEB_RECORDS") ? atoi(getenv("ZEB_RECORDS")) : 65535));
    return path;
}

void BareCalls(benchmark::State &State) {
    const int32_t db = ZEBOpen(WidePath().c_str());
    char table[5] = {};
    TableProperties properties{table, 0, 0, 0, 0, 0};
    ZEBTableGetProperties(db, 0, &properties);
    for (auto _ : State) benchmark::DoNotOptimize(BareTableLoadCalls(db));
    ZEBClose(db);
    State.SetItemsProcessed(State.iterations() * int64_t{properties.RecordCount} * properties.FieldCount);
}
BENCHMARK(BareCalls)->Unit(benchmark::kMillisecond);

void LayerRead(benchmark::State &State) {
    const zebtable::Session database(WidePath(), zebtable::Session::Access::Read);
    size_t cells = 0;
    for (auto _ : State) {
        const zebtable::TableCells read = zebtable::ReadTableCells(database, 0, {});
        cells = static_cast<size_t>(read.RecordCount()) * static_cast<size_t>(read.FieldCount());
        benchmark::DoNotOptimize(read.CellText(5, 5).size());
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(cells));
}
BENCHMARK(LayerRead)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A find over every cell of the table: a number in few cells, text in many.
void FindInCells(benchmark::State &State) {
    const zebtable::Session database(WidePath(), zebtable::Session::Access::Read);
    const zebtable::TableCells cells = zebtable::ReadTableCells(database, 0, {});
    const std::string needle = State.range(0) ? "ABC" : "99999";
    size_t found = 0;
    for (auto _ : State) found = zebtable::FindCells(cells, needle, {}).size();
    State.SetLabel(needle + ": " + std::to_string(found) + " cells");
}
BENCHMARK(FindInCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first find after a load, which makes the texts of the numbers.
void FirstFindAfterALoad(benchmark::State &State) {
    const zebtable::Session database(WidePath(), zebtable::Session::Access::Read);
    for (auto _ : State) {
        State.PauseTiming();
        const zebtable::TableCells cells = zebtable::ReadTableCells(database, 0, {});
        State.ResumeTiming();
        benchmark::DoNotOptimize(zebtable::FindCells(cells, "99999", {}).size());
    }
}
BENCHMARK(FirstFindAfterALoad)->Unit(benchmark::kMillisecond);

}  // namespace
