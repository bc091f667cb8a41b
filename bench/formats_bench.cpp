// CSV of 65,535 rows x 100 integer fields (the largest sheet a spreadsheet
// export fills, as wide as a wide game table): writing it, reading it from
// memory and from a stream, in bytes of CSV per second; and the same table
// as JSON objects. The writers write into a stream that only counts, so
// the time is the formatting's own.
//
//   build/default/bench/formats_bench [--benchmark_repetitions=3]
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "formats/DelimitedReader.h"
#include "formats/DelimitedWriter.h"
#include "formats/JsonWriter.h"

namespace {

using namespace zebtable::formats;

constexpr size_t Rows = 65535;
constexpr size_t Columns = 100;
// Distinct rows, used in turn: the table's texts are made once, beforehand.
constexpr size_t DistinctRows = 256;

// Integers of every width a database field holds, signed and unsigned.
const std::vector<std::vector<std::string>> &SampleRows() {
    static const auto rows = [] {
        std::vector<std::vector<std::string>> made(DistinctRows);
        uint64_t x = 88172645463325252u;
        for (auto &row : made) {
            for (size_t c = 0; c < Columns; ++c) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                const int64_t value = static_cast<int64_t>(x >> (c % 4 * 16 + 1)) * (c % 3 == 0 ? -1 : 1);
                row.push_back(std::to_string(value));
            }
        }
        return made;
    }();
    return rows;
}

int64_t SampleInteger(size_t Row, size_t Column) { return std::stoll(SampleRows()[Row % DistinctRows][Column]); }

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
  public:
    uint64_t Count() const { return count_; }

  protected:
    std::streamsize xsputn(const char *, std::streamsize Length) override {
        count_ += static_cast<uint64_t>(Length);
        return Length;
    }
    int_type overflow(int_type C) override {
        ++count_;
        return C;
    }

  private:
    uint64_t count_ = 0;
};

void WriteCsv(std::ostream &Out) {
    DelimitedWriter writer(Out, DelimitedFormat::Csv);
    for (size_t r = 0; r < Rows; ++r) writer.WriteRow(SampleRows()[r % DistinctRows]);
}

const std::string &CsvText() {
    static const std::string text = [] {
        std::ostringstream out;
        WriteCsv(out);
        return out.str();
    }();
    return text;
}

void BM_CsvWrite(benchmark::State &State) {
    SampleRows();
    uint64_t bytes = 0;
    for (auto _ : State) {
        CountingBuffer counter;
        std::ostream out(&counter);
        WriteCsv(out);
        bytes += counter.Count();
    }
    State.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CsvWrite)->Unit(benchmark::kMillisecond);

void BM_CsvReadMemory(benchmark::State &State) {
    const std::string &text = CsvText();
    for (auto _ : State) {
        DelimitedReader reader(text, DelimitedFormat::Csv);
        std::vector<std::string> fields;
        size_t rows = 0;
        while (reader.ReadRow(fields)) ++rows;
        if (rows != Rows) State.SkipWithError("the CSV did not read back whole");
        benchmark::DoNotOptimize(fields.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}
BENCHMARK(BM_CsvReadMemory)->Unit(benchmark::kMillisecond);

void BM_CsvReadStream(benchmark::State &State) {
    const std::string &text = CsvText();
    for (auto _ : State) {
        State.PauseTiming();
        std::istringstream in(text);
        State.ResumeTiming();
        DelimitedReader reader(in, DelimitedFormat::Csv);
        std::vector<std::string> fields;
        size_t rows = 0;
        while (reader.ReadRow(fields)) ++rows;
        if (rows != Rows) State.SkipWithError("the CSV did not read back whole");
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}
BENCHMARK(BM_CsvReadStream)->Unit(benchmark::kMillisecond);

// The same table as JSON: one object per row with a named member per field.
void BM_JsonWrite(benchmark::State &State) {
    std::vector<std::string> names;
    for (size_t c = 0; c < Columns; ++c) names.push_back("field" + std::to_string(c));
    std::vector<std::vector<int64_t>> values(DistinctRows);
    for (size_t r = 0; r < DistinctRows; ++r) {
        for (size_t c = 0; c < Columns; ++c) values[r].push_back(SampleInteger(r, c));
    }
    uint64_t bytes = 0;
    for (auto _ : State) {
        CountingBuffer counter;
        std::ostream out(&counter);
        JsonArrayWriter writer(out);
        for (size_t r = 0; r < Rows; ++r) {
            writer.BeginObject();
            for (size_t c = 0; c < Columns; ++c) writer.WriteInteger(names[c], values[r % DistinctRows][c]);
            writer.EndObject();
        }
        writer.Finish();
        bytes += counter.Count();
    }
    State.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
