/*
 * Builds each column's profile from the cells the grid already holds, taking one of two passes per
 * field. A field kept as 32-bit values with no changed cell goes through ProfileValues. It turns
 * every live value into an order-keeping key, radix sorts the keys and reads runs of equal keys,
 * so only the extremes and the top values are formatted. Any other field goes through
 * ProfileTexts, which tallies each distinct shown text once and hands the tallies to Finish for
 * the extremes, mean, histogram and top values. Deleted records are skipped by both passes and are
 * not counted in Live.
 */
#include "cells/ColumnProfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "cells/CellNumbers.h"
#include "cells/TableCells.h"
#include "core/NameText.h"

namespace zebtable {
namespace {

// Six significant digits in general form, so a mean of 2/3 gives 0.666667 and a mean of 1e10 gives
// 1e+10; 32 bytes hold any such text.
std::string MeanText(long double Mean) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<double>(Mean), std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

// Sorts Keys by a radix sort of their bytes, lowest first, skipping a byte
// that every key shares (the high bytes of small values).
void RadixSort(std::vector<uint32_t> &Keys) {
    // Each pass scatters Keys into other by one byte, keeping the order within a byte, then swaps
    // the two; four passes give the full order.
    std::vector<uint32_t> other(Keys.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::array<size_t, 257> start{};
        // Counts are kept one slot up, so after the prefix sum start[b] is where the first key
        // with byte b goes.
        for (const uint32_t key : Keys) ++start[((key >> shift) & 0xFF) + 1];
        // When one byte value holds every key, the pass would not change the order and is skipped;
        // an empty Keys skips every pass.
        if (std::find(start.begin(), start.end(), Keys.size()) != start.end()) continue;  // one byte value
        for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (const uint32_t key : Keys) other[start[(key >> shift) & 0xFF]++] = key;
        Keys.swap(other);
    }
}

// The bits of a value turned into a key whose unsigned order is the
// numbers' order, and back.
uint32_t KeyOf(FieldKind Kind, uint32_t Value) {
    switch (Kind) {
    // Flipping the sign bit puts negatives below positives: -1 (0xFFFFFFFF) becomes 0x7FFFFFFF and
    // 0 becomes 0x80000000.
    case FieldKind::Signed: return Value ^ 0x80000000u;
    // A positive float gets its sign bit set, so it sorts above every negative; a negative one has
    // all bits inverted, so a larger magnitude sorts lower. 1.0f (0x3F800000) becomes 0xBF800000
    // and -1.0f becomes 0x407FFFFF.
    case FieldKind::Float: return (Value & 0x80000000u) ? ~Value : Value | 0x80000000u;
    default: return Value;
    }
}
uint32_t ValueOf(FieldKind Kind, uint32_t Key) {
    switch (Kind) {
    case FieldKind::Signed: return Key ^ 0x80000000u;
    // A key with its top bit set came from a positive float; any other came from a negative one,
    // whose bits are inverted back.
    case FieldKind::Float: return (Key & 0x80000000u) ? Key & 0x7FFFFFFFu : ~Key;
    default: return Key;
    }
}
long double NumberOf(FieldKind Kind, uint32_t Value) {
    switch (Kind) {
    case FieldKind::Signed: return static_cast<int32_t>(Value);
    case FieldKind::Float: return std::bit_cast<float>(Value);
    default: return Value;
    }
}

// Exponent all ones with a nonzero mantissa; an infinity, whose mantissa is zero, is not a NaN
// here.
bool IsNan(uint32_t Bits) { return (Bits & 0x7F800000u) == 0x7F800000u && (Bits & 0x007FFFFFu) != 0; }

// A distinct value and how often it is held; Number is its place in the
// order of numbers (none for a text that is no number).
struct Tally {
    std::string Text;
    std::optional<long double> Number;
    uint64_t Count = 0;
};

// Higher count first; among equal counts, numbers come before tallies with no number, numbers are
// ordered by value and the rest by their bytes.
bool MoreFrequent(const Tally &A, const Tally &B) {
    if (A.Count != B.Count) return A.Count > B.Count;
    if (A.Number && B.Number && *A.Number != *B.Number) return *A.Number < *B.Number;
    if (A.Number.has_value() != B.Number.has_value()) return A.Number.has_value();
    return A.Text < B.Text;
}

// Fills the top values and the histogram from the tallies of the numbers.
void Finish(ColumnProfile &Profile, std::vector<Tally> &Tallies, long double Sum, uint64_t Numbers, const Tally *Least,
            const Tally *Greatest) {
    Profile.Distinct = Tallies.size();
    // Without a number among the tallies, Minimum, Maximum, Mean and Histogram stay empty.
    if (Numbers > 0 && Least && Greatest) {
        Profile.Minimum = Least->Text;
        Profile.Maximum = Greatest->Text;
        Profile.Mean = MeanText(Sum / static_cast<long double>(Numbers));
        Profile.Histogram.assign(ProfileHistogramBins, 0);
        const long double low = *Least->Number, span = *Greatest->Number - low;
        for (const Tally &tally : Tallies) {
            // A tally with no number is not binned, and a span that is not finite leaves every bin
            // at zero.
            if (!tally.Number || !std::isfinite(span)) continue;
            size_t bin = 0;
            // Example: with low 0, span 10 and 20 bins, 2.5 goes to bin 5, while the maximum, 10,
            // gives bin 20, which the min below puts in the last bin. A span of zero puts every
            // number in bin 0.
            if (span > 0) bin = static_cast<size_t>((*tally.Number - low) / span * ProfileHistogramBins);
            Profile.Histogram[std::min(bin, ProfileHistogramBins - 1)] += tally.Count;
        }
    }
    const size_t top = std::min(ProfileTopValues, Tallies.size());
    // Only the first top entries are ordered; the rest of the vector stays unsorted.
    std::partial_sort(Tallies.begin(), Tallies.begin() + static_cast<std::ptrdiff_t>(top), Tallies.end(), MoreFrequent);
    for (size_t i = 0; i < top; ++i) Profile.Top.push_back({std::move(Tallies[i].Text), Tallies[i].Count});
}

// A field kept as values, none of them edited: sorted keys give the runs of
// equal values, and only the values shown (extremes, most frequent) are
// made texts.
void ProfileValues(const TableCells &Cells, int Field, ColumnProfile &Profile) {
    // The kind is read from the field that NameOwner indexes, not from Field's own entry.
    const FieldKind kind =
        Cells.Fields()[static_cast<size_t>(Cells.Fields()[static_cast<size_t>(Field)].NameOwner)].Kind;
    const auto values = Cells.LoadedValues(Field);
    std::vector<uint32_t> keys;
    keys.reserve(values.size());
    std::map<std::string, uint64_t> nans;  // no numbers: tallied by their texts
    char text[MaxNumberText];
    const auto textOf = [&](uint32_t Value) { return std::string(text, Cells.FormatValue(Field, Value, text)); };
    for (size_t record = 0; record < values.size(); ++record) {
        if (Cells.IsDeleted(static_cast<int>(record))) continue;
        ++Profile.Live;
        uint32_t value = values[record];
        if (kind == FieldKind::Float) {
            // A NaN has no place in the numbers' order, so it is tallied by its shown text apart
            // from the keys. It counts toward Distinct but not toward the mean or the extremes.
            if (IsNan(value)) {
                ++nans[textOf(value)];
                continue;
            }
            // Merged into +0 so that both zeros form one run, shown and counted once.
            if (value == 0x80000000u) value = 0;  // -0 shows as 0
        }
        keys.push_back(KeyOf(kind, value));
    }
    RadixSort(keys);
    struct Run {
        uint32_t Key;
        uint64_t Count;
    };
    std::vector<Run> runs;
    long double sum = 0;
    // The keys are sorted, so equal values lie together; each run adds its value times its length
    // to the sum.
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end] == keys[i]) ++end;
        runs.push_back({keys[i], end - i});
        sum += NumberOf(kind, ValueOf(kind, keys[i])) * static_cast<long double>(end - i);
        i = end;
    }
    Profile.Distinct = runs.size() + nans.size();
    if (!runs.empty()) {
        const long double low = NumberOf(kind, ValueOf(kind, runs.front().Key));
        const long double span = NumberOf(kind, ValueOf(kind, runs.back().Key)) - low;
        Profile.Minimum = textOf(ValueOf(kind, runs.front().Key));
        Profile.Maximum = textOf(ValueOf(kind, runs.back().Key));
        Profile.Mean = MeanText(sum / static_cast<long double>(keys.size()));
        Profile.Histogram.assign(ProfileHistogramBins, 0);
        // An infinite value makes the span infinite; then no bin is counted and the histogram
        // stays all zeros.
        if (std::isfinite(span))
            for (const Run &run : runs) {
                size_t bin = 0;
                if (span > 0)
                    bin = static_cast<size_t>((NumberOf(kind, ValueOf(kind, run.Key)) - low) / span *
                                              ProfileHistogramBins);
                Profile.Histogram[std::min(bin, ProfileHistogramBins - 1)] += run.Count;
            }
    }
    // The most frequent runs, ties in the numbers' order (the keys' order).
    const size_t top = std::min(ProfileTopValues, runs.size());
    // Runs with equal counts go in key order, which is the numbers' order, so ties agree with
    // MoreFrequent.
    std::partial_sort(
        runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(top), runs.end(),
        [](const Run &A, const Run &B) { return A.Count != B.Count ? A.Count > B.Count : A.Key < B.Key; });
    std::vector<Tally> tallies;
    for (size_t i = 0; i < top; ++i) {
        const uint32_t value = ValueOf(kind, runs[i].Key);
        tallies.push_back({textOf(value), NumberOf(kind, value), runs[i].Count});
    }
    // NaN tallies join the top runs. stable_sort then places them after numbers of equal count,
    // and the list is cut back to ProfileTopValues.
    for (auto &[shown, count] : nans) tallies.push_back({shown, std::nullopt, count});
    std::stable_sort(tallies.begin(), tallies.end(), MoreFrequent);
    if (tallies.size() > ProfileTopValues) tallies.resize(ProfileTopValues);
    for (Tally &tally : tallies) Profile.Top.push_back({std::move(tally.Text), tally.Count});
}

// Any other field: its texts, and the numbers they show; a field of texts
// has no numbers, only lengths.
void ProfileTexts(const TableCells &Cells, int Field, ColumnProfile &Profile) {
    // Only a field of texts records lengths, and it reads no numbers.
    const bool texts = Cells.Fields()[static_cast<size_t>(Cells.Fields()[static_cast<size_t>(Field)].NameOwner)].Kind ==
                       FieldKind::Text;
    std::unordered_map<std::string, size_t> index;
    std::vector<Tally> tallies;
    long double sum = 0;
    uint64_t numbers = 0;
    char buffer[MaxNumberText];
    for (int record = 0; record < Cells.RecordCount(); ++record) {
        if (Cells.IsDeleted(record)) continue;
        ++Profile.Live;
        const std::string_view text = Cells.CellTextView(Field, record, buffer);
        if (texts) {
            // The first live text sets both lengths; later ones only narrow or widen them.
            Profile.ShortestText = std::min<uint64_t>(Profile.ShortestText.value_or(text.size()), text.size());
            Profile.LongestText = std::max<uint64_t>(Profile.LongestText.value_or(0), text.size());
        }
        // index maps each distinct text to its place in tallies, so a text repeated across records
        // is stored once.
        auto [at, added] = index.try_emplace(std::string(text), tallies.size());
        if (added) {
            // The number is read only for the first record showing a text and then stands for
            // every record with that text. A non-finite number is dropped, which keeps it out of
            // the sum, the extremes and the histogram.
            std::optional<long double> number = texts ? std::nullopt : Cells.CellNumber(Field, record);
            if (number && !std::isfinite(*number)) number.reset();
            tallies.push_back({at->first, number, 0});
        }
        Tally &tally = tallies[at->second];
        ++tally.Count;
        if (tally.Number) {
            sum += *tally.Number;
            ++numbers;
        }
    }
    // Copies rather than pointers into tallies, so they stay valid while Finish reorders that
    // vector.
    std::optional<Tally> least, greatest;
    for (const Tally &tally : tallies) {
        if (!tally.Number) continue;
        if (!least || *tally.Number < *least->Number) least = tally;
        if (!greatest || *tally.Number > *greatest->Number) greatest = tally;
    }
    Finish(Profile, tallies, sum, numbers, least ? &*least : nullptr, greatest ? &*greatest : nullptr);
}

}  // namespace

ColumnProfile ProfileColumn(const TableCells &Cells, int Field) {
    ColumnProfile profile;
    // A field index out of range gives an empty profile with no name.
    if (Field < 0 || Field >= Cells.FieldCount()) return profile;
    profile.Field = NameText(Cells.Fields()[static_cast<size_t>(Field)].Name);
    bool edited = false;
    // A single changed cell in this field is enough to send it to the text pass.
    for (const auto &[field, record] : Cells.ChangedCells()) edited = edited || field == Field;
    if (Cells.KeepsValues(Field) && !edited) ProfileValues(Cells, Field, profile);
    else ProfileTexts(Cells, Field, profile);
    return profile;
}

std::vector<ColumnProfile> ProfileTable(const TableCells &Cells) {
    std::vector<ColumnProfile> profiles;
    for (int field = 0; field < Cells.FieldCount(); ++field) profiles.push_back(ProfileColumn(Cells, field));
    return profiles;
}

}  // namespace zebtable
