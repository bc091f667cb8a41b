// Loading a 65,535-record table of 100 fields into the grid, against the
// same value calls made without the grid, side by side; time and the peak
// resident memory of each.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bare_calls.h"
#include "bench_data.h"
#include "editor_bench_support.h"
#include "zebcore.h"

namespace {

using namespace zebbench;

// Exactly the library calls of a table load, in its order, results thrown
// away.
void BareValueCalls(benchmark::State &State) {
    const std::string &path = WideTablePath();
    ResetPeakResidentMemory();
    for (auto _ : State) {
        const int32_t db = ZEBOpen(path.c_str());
        benchmark::DoNotOptimize(BareTableLoadCalls(db));
        ZEBClose(db);
    }
    State.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BareValueCalls)->Unit(benchmark::kMillisecond)->Iterations(10);

// The table load of the window: TableListClick with the table selected.
void GridLoad(benchmark::State &State) {
    const std::string &path = WideTablePath();
    ResetPeakResidentMemory();
    auto form = WindowWithTable(path, 0);
    for (auto _ : State) LoadSelectedTable(*form);
    if (form->gridView->Grid().RecordCount() != 65535) State.SkipWithError("the table did not load");
    State.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
