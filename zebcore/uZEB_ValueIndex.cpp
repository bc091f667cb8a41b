/*
 * Keeps, for each indexed field, a map from value to the records holding it. Build scans every
 * addressable record through the table's cursor, skips deleted ones, and replaces any earlier
 * entry of the field. RebuildAll repeats Build for each field that already had an entry. Lookup
 * checks the value against the field's width before searching. Move takes the record out of its
 * old bucket and appends it to the new one.
 */
#include "uZEB_ValueIndex.h"

#include <algorithm>
#include <string>

#include "uZEB_Errors.h"
#include "uZEB_Field.h"
#include "uZEB_Table.h"

namespace zeb {
namespace {

[[noreturn]] void OutOfBounds(int64_t Value) {
    throw IndexError("List index out of bounds (" + std::to_string(Value) + ")");
}

}  // namespace

TzebValueIndex::Entry *TzebValueIndex::Find(const TzebField &Field) {
    for (auto &entry : entries_)
        if (entry->field_ == &Field) return entry.get();
    return nullptr;
}

TzebValueIndex::Entry *TzebValueIndex::Build(TzebTable &Table, const TzebField &Field) {
    // The old entry is erased first, so a field that fails the checks below ends up with no entry
    // at all.
    std::erase_if(entries_, [&](const auto &entry) { return entry->field_ == &Field; });
    if (!Field.IsIndexable()) return nullptr;
    if (Field.BitCount() >= MaxIndexedBits) {
        // The message shows the capacity 2^BitCount, with the exponent capped at 62 so that the
        // 64-bit shift stays defined.
        throw IndexError("List capacity out of bounds (" +
                         std::to_string(uint64_t{1} << std::min(Field.BitCount(), 62u)) + ")");
    }
    std::unique_ptr<Entry> entry(new Entry(Field, Field.BitCount()));
    const uint16_t usable = Table.AddressableRecords();
    for (uint16_t r = 0; r < usable; ++r) {
        Table.SetCurrentRecord(r);
        if (Table.IsDeleted()) continue;
        const auto value = static_cast<int32_t>(Field.GetAsInteger());
        // This throws for a negative value or for one at or above 2^bitCount. A 3-bit field allows
        // only 0 to 7. The unique_ptr then frees the partly built entry.
        CheckValue(*entry, value);
        BucketRef &bucket = entry->buckets_[static_cast<uint32_t>(value)];
        if (!bucket) bucket = std::make_shared<Bucket>();
        bucket->push_back(r);
    }
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

void TzebValueIndex::RebuildAll(TzebTable &Table) {
    // The fields are gathered first because Build erases from entries_, which Find walks.
    std::vector<const TzebField *> fields;
    for (const auto &field : Table.Fields())
        if (Find(*field)) fields.push_back(field.get());
    for (const TzebField *field : fields) {
        try {
            Build(Table, *field);
        } catch (const IndexError &) {
            // The field can no longer be indexed: it stays without an entry,
            // and its next lookup builds again and reports the failure.
        }
    }
}

bool TzebValueIndex::HasSlot(const Entry &Indexed, int64_t Value) {
    // Because Build rejects widths of 27 bits or more, the shift never overflows.
    return Value >= 0 && Value < (int64_t{1} << Indexed.bitCount_);
}

void TzebValueIndex::CheckValue(const Entry &Indexed, int64_t Value) {
    if (!HasSlot(Indexed, Value)) OutOfBounds(Value);
}

BucketRef TzebValueIndex::Lookup(const Entry &Indexed, int64_t Value) const {
    CheckValue(Indexed, Value);
    auto found = Indexed.buckets_.find(static_cast<uint32_t>(Value));
    return found == Indexed.buckets_.end() ? nullptr : found->second;
}

void TzebValueIndex::Move(Entry &Indexed, int32_t Record, int64_t OldValue, int64_t NewValue) {
    Leave(Indexed, Record, OldValue);
    Enter(Indexed, Record, NewValue);
}

void TzebValueIndex::Enter(Entry &Indexed, int32_t Record, int64_t Value) {
    BucketRef &bucket = Indexed.buckets_[static_cast<uint32_t>(Value)];
    if (!bucket) bucket = std::make_shared<Bucket>();
    bucket->push_back(Record);
}

void TzebValueIndex::Leave(Entry &Indexed, int32_t Record, int64_t Value) {
    // A negative value never has a slot, so there is no bucket to search.
    if (Value < 0) return;
    auto found = Indexed.buckets_.find(static_cast<uint32_t>(Value));
    if (found == Indexed.buckets_.end()) return;
    Bucket &bucket = *found->second;
    auto at = std::find(bucket.begin(), bucket.end(), Record);
    if (at != bucket.end()) bucket.erase(at);
}

}  // namespace zeb
