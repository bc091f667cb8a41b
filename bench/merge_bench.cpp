// The three-way merge of a 65,535 x 100 table with 10,000 changed cells on
// each side, beside reading the three files' cells: the merge compares base
// with each side and applies one side's changes to a copy of the other, so
// it should cost a small multiple of the reads, growing with the file.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "cells/TableCells.h"
#include "changes/Diff.h"
#include "changes/Merge.h"
#include "changes/Patch.h"
#include "core/Session.h"

namespace {

using namespace zebbench;

// IntegerWideTable with one bit flipped in Changes cells, a different set
// of cells for each Offset.
zebtest::Bytes ChangedCopy(uint32_t Changes, uint32_t Offset) {
    const zebtest::Bytes base = IntegerWideTable(1);
    zebtest::DatabaseSpec spec;
    zebtest::TableSpec t;
    t.Name = "WIDE";
    uint32_t bit = 0;
    for (uint32_t f = 0; f < 100; ++f) {
        const uint16_t type = f % 3 == 0 ? 2 : (f % 3 == 1 ? 3 : 718);
        const uint32_t count = 5 + f % 20;
        t.Fields.push_back({type, "F" + std::to_string(f), bit, count});
        bit += count;
    }
    t.RecordSize = static_cast<uint16_t>((bit + 8) / 8 + 1);
    uint32_t x = 1;
    for (uint32_t r = 0; r < 65535; ++r) {
        zebtest::Bytes rec(t.RecordSize);
        for (auto &b : rec) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
        rec.back() &= 0x7F;
        t.Records.push_back(rec);
    }
    for (uint32_t i = 0; i < Changes; ++i) {
        zebtest::Bytes &rec = t.Records[(i * 6 + Offset) % 65535];
        const zebtest::FieldSpec &field = t.Fields[i % 100];
        zebtest::SetBits(rec, field.BitOffset, 1, zebtest::GetBits(rec, field.BitOffset, 1) ^ 1);
    }
    spec.Tables = {t};
    zebtest::Bytes image = zebtest::BuildImage(spec);
    if (Changes == 0 && image != base) throw std::logic_error("the copy differs from IntegerWideTable");
    return image;
}

struct Files {
    zebtest::TempDir Dir;
    std::string Base, Ours, Theirs, Out;
    Files() {
        Base = Dir.Write("base.db", ChangedCopy(0, 0));
        Ours = Dir.Write("ours.db", ChangedCopy(10000, 0));
        Theirs = Dir.Write("theirs.db", ChangedCopy(10000, 3));
        Out = Dir.File("out.db");
    }
};

const Files &TheFiles() {
    static const Files files;
    return files;
}

void ReadThreeFiles(benchmark::State &State) {
    const Files &files = TheFiles();
    for (auto _ : State) {
        for (const std::string *path : {&files.Base, &files.Ours, &files.Theirs}) {
            const zebtable::Session database(*path, zebtable::Session::Access::Read);
            benchmark::DoNotOptimize(zebtable::ReadTableCells(database, 0, {}).RecordCount());
        }
    }
}
BENCHMARK(ReadThreeFiles)->Unit(benchmark::kMillisecond);

void MergeThreeFiles(benchmark::State &State) {
    const Files &files = TheFiles();
    size_t taken = 0;
    for (auto _ : State) {
        // As the command line runs it into another output: the output a copy of ours.
        const zebtable::FirstDatabase base = [&] {
            const zebtable::Session database(files.Base, zebtable::Session::Access::Read);
            return zebtable::FirstDatabase(database, {});
        }();
        const zebtable::Patch theirs = [&] {
            const zebtable::Session database(files.Theirs, zebtable::Session::Access::Read);
            return zebtable::MakePatch(base, database, {});
        }();
        zebtable::Session ours(files.Ours, zebtable::Session::Access::Read);
        const zebtable::MergeOutcome outcome =
            zebtable::MergeFiles(base, ours, theirs, files.Out, zebtable::MergePreference::None);
        if (!outcome.Written || !outcome.Conflicts.empty()) State.SkipWithError("the merge did not complete");
        taken = outcome.FromTheirs;
    }
    State.counters["changes taken"] = static_cast<double>(taken);
}
BENCHMARK(MergeThreeFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
