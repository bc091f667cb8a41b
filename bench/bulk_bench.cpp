// Bulk edits by expression beside an import of the same new values; the
// grid's read of a table beside the bare calls it makes, value by value, a
// column at a time, and a column at a time keeping every cell; an export's
// read of every row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "bare_calls.h"
#include "bench_data.h"
#include "cells/TableCells.h"
#include "cells/TableRows.h"
#include "core/Session.h"
#include "exchange/Import.h"
#include "expressions/TableUpdate.h"
#include "zebcore.h"

namespace {

using namespace zebbench;

const Bytes &Wide() {
    static const Bytes image =
        WideTable(100, getenv("ZEB_RECORDS") ? static_cast<uint32_t>(atoi(getenv("ZEB_RECORDS"))) : 65535);
    return image;
}

// F1, an unsigned field of 6 bits: every record's value plus one, wrapped.
constexpr const char *Expression = "(F1 + 1) % 64";

// The CSV that sets F1 of every record to what Expression gives.
std::string ImportData(const std::string &Path) {
    const zebtable::Session database(Path, zebtable::Session::Access::Read);
    std::vector<uint32_t> values(65536);
    char name[] = "WIDE";
    TableProperties table{name, 0, 0, 0, 0, 0};
    ZEBTableGetProperties(database.Handle(), 0, &table);
    ZEBFieldReadValues(database.Handle(), "WIDE", "F1", 0, table.RecordCount, values.data());
    std::string csv = "REC #,F1\n";
    for (int32_t r = 0; r < table.RecordCount; ++r)
        csv += std::to_string(r) + "," + std::to_string((values[static_cast<size_t>(r)] + 1) % 64) + "\n";
    return csv;
}

void Run(benchmark::State &State, bool Update) {
    zebtest::TempDir dir;
    const std::string path = dir.Write("wide.db", Wide());
    const std::string csv = ImportData(path);
    const std::string data = dir.Write("f1.csv", Bytes(csv.begin(), csv.end()));
    size_t changed = 0;
    for (auto _ : State) {
        State.PauseTiming();
        zebtest::WriteFile(path, Wide());
        State.ResumeTiming();
        zebtable::Session database(path, zebtable::Session::Access::Write);
        if (Update) {
            zebtable::UpdateRequest request;
            request.Table = "WIDE";
            request.Set = {{"F1", Expression}};
            changed = zebtable::ApplyUpdate(database, request, ".").Plan.Changes.size();
        } else {
            zebtable::ImportRequest request;
            request.Table = "WIDE";
            request.DataPath = data;
            changed = zebtable::ApplyImport(database, request).Plan.ChangedCellCount();
        }
    }
    State.SetLabel(std::to_string(changed) + " cells changed, saved");
}

void UpdateOneField(benchmark::State &State) { Run(State, true); }
void ImportOneField(benchmark::State &State) { Run(State, false); }
BENCHMARK(UpdateOneField)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ImportOneField)->Unit(benchmark::kMillisecond)->Iterations(5);

// BareTableLoadCalls with every field's block of records in one call: a
// number field's values, a text field's texts.
int64_t BareColumnCalls(int32_t Db) {
    const BareTable bare(Db);
    const char *table = bare.Name;
    const TableProperties &properties = bare.Properties;
    int64_t sum = bare.DeletedCalls(Db);
    std::vector<char> buffer(65537);
    char *text = buffer.data();
    uint32_t values[1024];
    for (int32_t first = 0; first < properties.RecordCount; first += 1024) {
        const int32_t end = std::min(first + 1024, properties.RecordCount);
        for (const BareTable::Field &field : bare.Fields) {
            if (field.Layout.FieldType == ZEB_FT_STRING) {
                for (int32_t r = first, n = 0; r < end; r += n) {
                    n = std::max(ZEBFieldReadTexts(Db, table, field.Name, r, end - r, text, 65537), 1);
                    sum += text[0];
                }
                continue;
            }
            ZEBFieldReadValues(Db, table, field.Name, first, end - first, values);
            for (int32_t i = 0; i < end - first; ++i) sum += values[i];
        }
    }
    return sum;
}

// BareColumnCalls keeping every cell, as a caller that fills a grid must: each
// number field's values in a vector of the table's length, each text field's
// texts one after another with the end of each. The floor of the grid's read,
// which keeps them too.
int64_t BareColumnCallsKept(int32_t Db) {
    const BareTable bare(Db);
    const char *table = bare.Name;
    const auto records = static_cast<size_t>(bare.Properties.RecordCount);
    int64_t sum = bare.DeletedCalls(Db);
    std::vector<char> buffer(65537);
    struct Kept {
        std::vector<uint32_t> Values;
        std::vector<char> Texts;
        std::vector<uint32_t> Ends;
    };
    std::vector<Kept> kept(bare.Fields.size());
    for (size_t f = 0; f < bare.Fields.size(); ++f) {
        if (bare.Fields[f].Layout.FieldType == ZEB_FT_STRING) {
            kept[f].Texts.reserve(records * 8);
            kept[f].Ends.reserve(records);
        } else {
            kept[f].Values.reserve(records);
        }
    }
    uint32_t values[512];
    for (int32_t first = 0; first < bare.Properties.RecordCount; first += 512) {
        const int32_t end = std::min(first + 512, bare.Properties.RecordCount);
        for (size_t f = 0; f < bare.Fields.size(); ++f) {
            const BareTable::Field &field = bare.Fields[f];
            if (field.Layout.FieldType == ZEB_FT_STRING) {
                for (int32_t r = first, n = 0; r < end; r += n) {
                    n = std::max(ZEBFieldReadTexts(Db, table, field.Name, r, end - r, buffer.data(), 65537), 1);
                    const char *text = buffer.data();
                    for (int32_t i = 0; i < n; ++i) {
                        const size_t length = std::strlen(text);
                        kept[f].Texts.insert(kept[f].Texts.end(), text, text + length);
                        kept[f].Ends.push_back(static_cast<uint32_t>(kept[f].Texts.size()));
                        text += length + 1;
                    }
                }
                continue;
            }
            ZEBFieldReadValues(Db, table, field.Name, first, end - first, values);
            kept[f].Values.insert(kept[f].Values.end(), values, values + (end - first));
        }
    }
    for (const Kept &field : kept) sum += field.Values.empty() ? field.Texts.size() : field.Values.back();
    return sum;
}

template <int64_t (*Calls)(int32_t)>
void Bare(benchmark::State &State) {
    zebtest::TempDir dir;
    const int32_t db = ZEBOpen(dir.Write("wide.db", Wide()).c_str());
    for (auto _ : State) benchmark::DoNotOptimize(Calls(db));
    ZEBClose(db);
}
void BareValueCalls(benchmark::State &State) { Bare<BareTableLoadCalls>(State); }
void BareColumnCalls(benchmark::State &State) { Bare<BareColumnCalls>(State); }
BENCHMARK(BareValueCalls)->Unit(benchmark::kMillisecond);
void BareColumnCallsKept(benchmark::State &State) { Bare<BareColumnCallsKept>(State); }
BENCHMARK(BareColumnCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BareColumnCallsKept)->Unit(benchmark::kMillisecond);

// The read of an export: every row's texts in the exact form, one row at a
// time (TableRows), beside the grid's read.
void ExportRows(benchmark::State &State) {
    zebtest::TempDir dir;
    const zebtable::Session database(dir.Write("wide.db", Wide()), zebtable::Session::Access::Read);
    const zebtable::TableInfo table = zebtable::ReadTables(database).front();
    for (auto _ : State) {
        zebtable::TableRows rows(database, table, ".", zebtable::CellReader::Form::Exact);
        size_t bytes = 0;
        for (int r = 0; r < rows.RecordCount(); ++r) {
            rows.Read(r);
            for (size_t f = 0; f < rows.Fields().size(); ++f) bytes += rows.Text(f).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(ExportRows)->Unit(benchmark::kMillisecond);

void GridRead(benchmark::State &State) {
    zebtest::TempDir dir;
    const zebtable::Session database(dir.Write("wide.db", Wide()), zebtable::Session::Access::Read);
    for (auto _ : State) {
        const zebtable::TableCells read = zebtable::ReadTableCells(database, 0, {});
        benchmark::DoNotOptimize(read.CellText(5, 5).size());
    }
}
BENCHMARK(GridRead)->Unit(benchmark::kMillisecond);

}  // namespace
