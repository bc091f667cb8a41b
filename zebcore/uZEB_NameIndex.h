// Finding a table or a field by name in constant time. A name is up to four
// bytes, none of them 0, so each name packs into one 32-bit key; a text that
// cannot be such a name (longer than four bytes, or holding a zero byte) has
// no key and names nothing.
//
// The index is built once, when its database or table is loaded (tables and
// fields never change afterwards), and maps each key to the first item of
// that name in list order, as a search from the front would find it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zeb {

// The key of Name, or none when no table or field can have that name.
inline std::optional<uint32_t> NameKey(std::string_view Name) {
    if (Name.size() > 4) return std::nullopt;
    uint32_t key = 0;
    for (size_t i = 0; i < Name.size(); ++i) {
        const auto byte = static_cast<uint8_t>(Name[i]);
        if (byte == 0) return std::nullopt;
        key |= uint32_t{byte} << (8 * i);
    }
    return key;
}

// The key of the zero-terminated Name, reading no more than five bytes: a
// name of five characters or more has none.
inline std::optional<uint32_t> NameKey(const char *Name) {
    uint32_t key = 0;
    for (unsigned i = 0;; ++i) {
        const auto byte = static_cast<uint8_t>(Name[i]);
        if (byte == 0) return key;
        if (i == 4) return std::nullopt;
        key |= uint32_t{byte} << (8 * i);
    }
}

template <typename Item>
class TzebNameIndex {
  public:
    // Indexes Items by their Name(); the first of each name wins. The
    // items must outlive the index.
    void Build(const std::vector<std::unique_ptr<Item>> &Items) {
        size_t capacity = 8;
        while (capacity < 2 * Items.size()) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (const auto &item : Items) {
            const std::optional<uint32_t> key = NameKey(item->Name());
            if (!key) continue;  // stored names always have one, but nothing is assumed
            Slot &slot = slots_[Probe(*key)];
            if (slot.Target == nullptr) slot = Slot{*key, item.get()};
        }
    }

    // The first item whose name has Key, or none.
    Item *Find(std::optional<uint32_t> Key) const {
        if (!Key || slots_.empty()) return nullptr;
        return slots_[Probe(*Key)].Target;
    }

  private:
    struct Slot {
        uint32_t Key = 0;
        Item *Target = nullptr;  // none: the slot is free
    };

    // The slot that holds Key, or the free slot where it would go. The table
    // is never more than half full, so a free slot is always reached.
    size_t Probe(uint32_t Key) const {
        size_t at = static_cast<size_t>((uint64_t{Key} * 0x9E3779B97F4A7C15ull) >> 40) & mask_;
        while (slots_[at].Target != nullptr && slots_[at].Key != Key) at = (at + 1) & mask_;
        return at;
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

}  // namespace zeb
