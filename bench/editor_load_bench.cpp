// Loading a 65,535-record table of 100 fields into the grid, against the
// same value calls made without the grid, side by side; time and the peak
// resident memory of each.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_data.h"
#include "editor_bench_support.h"
#include "zebcore.h"

namespace {

using namespace zebbench;

const std::string &WidePath() {
    static zebtest::TempDir dir;
    static const std::string path = dir.Write("wide.db", WideTable());
    return path;
}

// Exactly the library calls of a table load, in its order, results thrown
// away: the tables, the fields' layouts, every record's deleted state, and
// every value, a block of 512 records at a time, every field of the block.
void BareValueCalls(benchmark::State &State) {
    const std::string &path = WidePath();
    ResetPeakResidentMemory();
    for (auto _ : State) {
        const int32_t db = ZEBOpen(path.c_str());
        char table[5] = {};
        TableProperties properties{table, 0, 0, 0, 0, 0};
        ZEBTableGetProperties(db, 0, &properties);
        int64_t sum = 0;
        for (int32_t r = 0; r < properties.RecordCount; ++r) sum += ZEBTableRecordDeleted(db, table, r);
        struct Field {
            char Name[5];
            FieldLayout Layout;
        };
        std::vector<Field> fields(static_cast<size_t>(properties.FieldCount));
        for (int32_t f = 0; f < properties.FieldCount; ++f) {
            Field &field = fields[static_cast<size_t>(f)];
            field.Layout = {field.Name, 0, 0, 0};
            ZEBFieldGetLayout(db, table, f, &field.Layout);
        }
        std::vector<char> buffer(65537);
        char *text = buffer.data();
        for (int32_t first = 0; first < properties.RecordCount; first += 512) {
            const int32_t end = std::min(first + 512, properties.RecordCount);
            for (const Field &field : fields) {
                for (int32_t r = first; r < end; ++r) {
                    switch (field.Layout.FieldType) {
                    case ZEB_FT_STRING:
                        ZEBFieldGetValueAsString(db, table, field.Name, r, &text);
                        sum += text[0];
                        break;
                    case ZEB_FT_FLOAT: sum += static_cast<int64_t>(ZEBFieldGetValueAsFloat(db, table, field.Name, r)); break;
                    default: sum += ZEBFieldGetValueAsInteger(db, table, field.Name, r); break;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        ZEBClose(db);
    }
    State.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BareValueCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table load of the window: ListBox1Click with the table selected.
void GridLoad(benchmark::State &State) {
    const std::string &path = WidePath();
    ResetPeakResidentMemory();
    auto form = WindowWithTable(path, 0);
    for (auto _ : State) LoadSelectedTable(*form);
    if (form->StringGrid1->Grid().RecordCount() != 65535) State.SkipWithError("the table did not load");
    State.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
