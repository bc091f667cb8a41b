// The library's costs through its exported calls: opening and saving a
// 10 MB file against the floor of replacing it durably, one keystroke as the
// editor makes it, reading every cell of a large table, and the check of a
// 100 MB file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_data.h"
#include "plain_decode.h"
#include "zebcore.h"

namespace {

using namespace zebbench;

// The wide table's fields as plain C reads them: every field, or only its
// number fields (NumbersOnly). Count is -1 when the image is too short.
struct PlainWide {
    explicit PlainWide(const Bytes &Image, bool NumbersOnly) {
        PlainField all[128];
        const int found = PlainFirstTable(Image.data(), Image.size(), &Table, all, 128);
        if (found < 0) return;
        Count = 0;
        for (int f = 0; f < found; ++f)
            if (!NumbersOnly || all[f].Type != ZEB_FT_STRING) Fields[Count++] = all[f];
    }
    PlainTable Table{};
    PlainField Fields[128]{};
    int Count = -1;
};

int64_t PlainSumOfWideTable(bool NumbersOnly = false) {
    const Bytes image = WideTable();
    const PlainWide wide(image, NumbersOnly);
    return PlainDecodeEveryCell(&wide.Table, wide.Fields, wide.Count, image.data() + image.size(), 0);
}

void OpenSaveClose(benchmark::State &State) {
    const bool crc = State.range(0) != 0;
    zebtest::TempDir dir;
    const std::string path = dir.Write("ten.db", TenMegabytes(crc));
    for (auto _ : State) {
        const int32_t db = ZEBOpen(path.c_str());
        if (!ZEBSave(db)) State.SkipWithError("save failed");
        ZEBClose(db);
    }
    State.SetLabel(crc ? "crc layout" : "sum layout");
}
BENCHMARK(OpenSaveClose)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// What the editor does per keystroke in a cell.
void Keystroke(benchmark::State &State) {
    const bool crc = State.range(0) != 0;
    zebtest::TempDir dir;
    const std::string path = dir.Write("ten.db", TenMegabytes(crc));
    int32_t value = 0;
    for (auto _ : State) {
        const int32_t db = ZEBOpen(path.c_str());
        ZEBFieldSetValueAsInteger(db, "T5", "ID", 1234, ++value);
        if (!ZEBSave(db)) State.SkipWithError("save failed");
        ZEBClose(db);
    }
    State.SetLabel(crc ? "crc layout" : "sum layout");
}
BENCHMARK(Keystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void FloorReadAndReplace(benchmark::State &State) {
    zebtest::TempDir dir;
    const std::string path = dir.Write("ten.db", TenMegabytes(true));
    const bool flushFolder = State.range(0) != 0;
    for (auto _ : State) ReadAndReplaceDurably(path, flushFolder);
    State.SetLabel(flushFolder ? "file and folder flushed" : "file flushed");
}
BENCHMARK(FloorReadAndReplace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every field of every record of a 65,535 x 100 table through the calls.
void ReadEveryCell(benchmark::State &State) {
    zebtest::TempDir dir;
    const std::string path = dir.Write("wide.db", WideTable());
    const int32_t db = ZEBOpen(path.c_str());
    TableProperties table{nullptr, 0, 0, 0, 0, 0};
    ZEBTableGetProperties(db, 0, &table);
    std::vector<std::string> names;
    for (int32_t f = 0; f < table.FieldCount; ++f) {
        char name[5];
        FieldProperties field{name, 0, 0};
        ZEBFieldGetProperties(db, "WIDE", f, &field);
        names.push_back(name);
    }
    char buffer[128];
    char *p = buffer;
    const bool asText = State.range(0) != 0;
    int64_t sum = 0;
    for (auto _ : State) {
        sum = 0;
        for (int32_t r = 0; r < table.RecordCount; ++r) {
            for (const std::string &name : names) {
                if (asText) {
                    ZEBFieldGetValueAsString(db, "WIDE", name.c_str(), r, &p);
                    sum += buffer[0];
                } else {
                    sum += ZEBFieldGetValueAsInteger(db, "WIDE", name.c_str(), r);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    ZEBClose(db);
    if (!asText && sum != PlainSumOfWideTable()) State.SkipWithError("the calls read other values than plain C");
    State.SetItemsProcessed(State.iterations() * int64_t{table.RecordCount} * table.FieldCount);
    State.SetLabel(asText ? "as text (cells/s)" : "as integer (cells/s)");
}
BENCHMARK(ReadEveryCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same cells a column at a time, in blocks of records that stay in the
// cache: every number field's values of a block in one call
// (ZEBFieldReadValues), every text field's texts of a block in one call
// (ZEBFieldReadTexts), each read as the number it begins with as the integer
// call reads it, so that the sum is plain C's (0); or the number fields
// alone (1).
void ReadEveryCellByColumn(benchmark::State &State) {
    const bool numbersOnly = State.range(0) != 0;
    zebtest::TempDir dir;
    const std::string path = dir.Write("wide.db", WideTable());
    const int32_t db = ZEBOpen(path.c_str());
    TableProperties table{nullptr, 0, 0, 0, 0, 0};
    ZEBTableGetProperties(db, 0, &table);
    struct Column {
        std::string Name;
        uint16_t Type;
    };
    std::vector<Column> columns;
    for (int32_t f = 0; f < table.FieldCount; ++f) {
        char name[5];
        FieldProperties field{name, 0, 0};
        ZEBFieldGetProperties(db, "WIDE", f, &field);
        if (!numbersOnly || field.FieldType != ZEB_FT_STRING) columns.push_back({name, field.FieldType});
    }
    constexpr int32_t Block = 256;
    uint32_t values[Block];
    std::vector<char> texts(size_t{ZEB_MAX_VALUE_TEXT} + 1);
    int64_t sum = 0;
    for (auto _ : State) {
        sum = 0;
        for (int32_t first = 0; first < table.RecordCount; first += Block) {
            const int32_t count = std::min(Block, table.RecordCount - first);
            for (const Column &column : columns) {
                if (column.Type == ZEB_FT_STRING) {
                    for (int32_t r = first, n = 0; r < first + count; r += n) {
                        n = ZEBFieldReadTexts(db, "WIDE", column.Name.c_str(), r, first + count - r, texts.data(),
                                              static_cast<int32_t>(texts.size()));
                        if (n <= 0) {
                            State.SkipWithError("the texts could not be read");
                            ZEBClose(db);
                            return;
                        }
                        const char *text = texts.data();
                        for (int32_t i = 0; i < n; ++i) {
                            const size_t length = std::strlen(text);
                            sum += static_cast<int32_t>(PlainTextNumber(reinterpret_cast<const uint8_t *>(text),
                                                                        static_cast<uint32_t>(length)));
                            text += length + 1;
                        }
                    }
                    continue;
                }
                ZEBFieldReadValues(db, "WIDE", column.Name.c_str(), first, count, values);
                for (int32_t i = 0; i < count; ++i) sum += static_cast<int32_t>(values[i]);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    ZEBClose(db);
    if (sum != PlainSumOfWideTable(numbersOnly)) State.SkipWithError("the column call read other values than plain C");
    State.SetItemsProcessed(State.iterations() * int64_t{table.RecordCount} * static_cast<int64_t>(columns.size()));
    State.SetLabel(numbersOnly ? "number fields a column at a time (cells/s)" : "a column at a time (cells/s)");
}
BENCHMARK(ReadEveryCellByColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The floor of ReadEveryCell as integers: the same fields decoded from the
// same bytes in plain C, without the library; each number from its window
// of bytes as the format describes it (first argument 0), or from one
// 8-byte load (1); every field (second argument 0) or the number fields
// alone (1), the floor of ReadEveryCellByColumn/1.
void ReadEveryCellInPlainC(benchmark::State &State) {
    const Bytes image = WideTable();
    const bool numbersOnly = State.range(1) != 0;
    const PlainWide wide(image, numbersOnly);
    if (wide.Count < 0) State.SkipWithError("the wide table does not fit its image");
    const int wordLoads = static_cast<int>(State.range(0));
    int64_t sum = 0;
    for (auto _ : State) {
        sum = PlainDecodeEveryCell(&wide.Table, wide.Fields, wide.Count, image.data() + image.size(), wordLoads);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != PlainSumOfWideTable(numbersOnly)) State.SkipWithError("the two decoders disagree");
    State.SetItemsProcessed(State.iterations() * int64_t{wide.Table.RecordCount} * wide.Count);
    State.SetLabel(std::string(wordLoads ? "plain C, 8-byte loads" : "plain C, window bytes") +
                   (numbersOnly ? ", number fields (cells/s)" : " (cells/s)"));
}
BENCHMARK(ReadEveryCellInPlainC)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The check of a sound 100 MB database: every check word and every record's
// deleted bit.
void CheckHundredMegabytes(benchmark::State &State) {
    const bool crc = State.range(0) != 0;
    zebtest::TempDir dir;
    const Bytes image = HundredMegabytes(crc);
    const std::string path = dir.Write("hundred.db", image);
    const int32_t db = ZEBOpen(path.c_str());
    char report[256];
    for (auto _ : State) {
        if (ZEBDatabaseCheck(db, report, sizeof report) != 0) State.SkipWithError(report);
    }
    ZEBClose(db);
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(image.size()));
    State.SetLabel(crc ? "crc layout" : "sum layout");
}
BENCHMARK(CheckHundredMegabytes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
