#include "expressions/PatternCost.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <vector>

namespace zebtable {
namespace {

// One item of a pattern, read as Lua's matcher reads it.
struct Item {
    enum Kind {
        Single,    // a byte of a class, once
        Repeat,    // * + -
        Optional,  // ?
        Balance,   // %bxy: scans the text once
        Frontier,  // %f[set]
        BackRef,   // %1 to %9: compares up to the text's length
        Capture,   // ( ) (): no byte of the text
        End        // $ at the end
    } Type = Single;
    std::string_view Class;  // Single, Repeat, Optional: ".", "%a", "[...]" or a byte
    double Run = 0;          // Repeat: the longest run of the class's bytes in the text
    double Count = 0;        // Single: how many bytes of the text are of the class
};

// Lua's classes (%a, %d, ...): an upper-case letter is the complement.
bool InClass(unsigned char C, unsigned char Class) {
    bool in = false;
    switch (std::tolower(Class)) {
    case 'a': in = std::isalpha(C); break;
    case 'c': in = std::iscntrl(C); break;
    case 'd': in = std::isdigit(C); break;
    case 'g': in = std::isgraph(C); break;
    case 'l': in = std::islower(C); break;
    case 'p': in = std::ispunct(C); break;
    case 's': in = std::isspace(C); break;
    case 'u': in = std::isupper(C); break;
    case 'w': in = std::isalnum(C); break;
    case 'x': in = std::isxdigit(C); break;
    default: return Class == C;
    }
    return std::isupper(Class) ? !in : in;
}

// A set "[...]" as Lua reads it: ^ first negates, %x a class, a-b a range.
bool InSet(unsigned char C, std::string_view Set) {
    size_t p = 0;                       // at '['
    const size_t end = Set.size() - 1;  // at ']'
    bool found = true;
    if (Set[p + 1] == '^') {
        found = false;
        ++p;
    }
    while (++p < end) {
        const auto at = static_cast<unsigned char>(Set[p]);
        if (at == '%') {
            ++p;
            if (InClass(C, static_cast<unsigned char>(Set[p]))) return found;
        } else if (Set[p + 1] == '-' && p + 2 < end) {
            p += 2;
            if (at <= C && C <= static_cast<unsigned char>(Set[p])) return found;
        } else if (at == C) {
            return found;
        }
    }
    return !found;
}

bool InItemClass(unsigned char C, std::string_view Class) {
    if (Class == ".") return true;
    if (Class[0] == '%') return InClass(C, static_cast<unsigned char>(Class[1]));
    if (Class[0] == '[') return InSet(C, Class);
    return static_cast<unsigned char>(Class[0]) == C;
}

// The end of the class that starts at P, or nothing when the pattern ends
// inside it.
std::optional<size_t> ClassEnd(std::string_view Pattern, size_t P) {
    const char first = Pattern[P++];
    if (first == '%') {
        if (P >= Pattern.size()) return std::nullopt;
        return P + 1;
    }
    if (first != '[') return P;
    if (P < Pattern.size() && Pattern[P] == '^') ++P;
    // The first byte is part of the set even when it is ']'.
    do {
        if (P >= Pattern.size()) return std::nullopt;
        if (Pattern[P++] == '%' && P < Pattern.size()) ++P;
    } while (P >= Pattern.size() || Pattern[P] != ']');
    return P + 1;
}

std::optional<std::vector<Item>> ReadItems(std::string_view Pattern) {
    std::vector<Item> items;
    size_t p = 0;
    while (p < Pattern.size()) {
        Item item;
        const char c = Pattern[p];
        const char next = p + 1 < Pattern.size() ? Pattern[p + 1] : '\0';
        if (c == '(') {
            item.Type = Item::Capture;
            p += next == ')' ? 2 : 1;
        } else if (c == ')') {
            item.Type = Item::Capture;
            ++p;
        } else if (c == '$' && p + 1 == Pattern.size()) {
            item.Type = Item::End;
            ++p;
        } else if (c == '%' && next == 'b') {
            if (p + 3 >= Pattern.size()) return std::nullopt;
            item.Type = Item::Balance;
            p += 4;
        } else if (c == '%' && next == 'f') {
            p += 2;
            if (p >= Pattern.size() || Pattern[p] != '[') return std::nullopt;
            const auto end = ClassEnd(Pattern, p);
            if (!end) return std::nullopt;
            item.Type = Item::Frontier;
            p = *end;
        } else if (c == '%' && std::isdigit(static_cast<unsigned char>(next))) {
            item.Type = Item::BackRef;
            p += 2;
        } else {
            const auto end = ClassEnd(Pattern, p);
            if (!end) return std::nullopt;
            item.Class = Pattern.substr(p, *end - p);
            p = *end;
            const char quantifier = p < Pattern.size() ? Pattern[p] : '\0';
            if (quantifier == '*' || quantifier == '+' || quantifier == '-') item.Type = Item::Repeat;
            else if (quantifier == '?') item.Type = Item::Optional;
            if (item.Type != Item::Single) ++p;
        }
        items.push_back(item);
    }
    return items;
}

// The steps of matching Items at one place of the text, n bytes long: from
// the last item back to the first.
double Bound(const std::vector<Item> &Items, double N, bool Anchored) {
    std::vector<double> rest(Items.size() + 1, 1.0);  // rest[k]: the steps of Items[k..]
    // A repetition tries Run + 1 lengths; the single item after it (past
    // captures) goes on only at its bytes.
    const auto repeat = [&](size_t K, double Run) {
        size_t next = K + 1;
        while (next < Items.size() && Items[next].Type == Item::Capture) ++next;
        const double lengths = Run + 1;
        if (next < Items.size() && Items[next].Type == Item::Single)
            return 2 * lengths + static_cast<double>(next - K) + std::min(lengths, Items[next].Count) * rest[next + 1];
        return lengths * (1 + rest[K + 1]);
    };
    for (size_t k = Items.size(); k-- > 0;) {
        const Item &item = Items[k];
        switch (item.Type) {
        case Item::Single:
        case Item::Frontier:
        case Item::Capture: rest[k] = 1 + rest[k + 1]; break;
        case Item::Repeat: rest[k] = repeat(k, item.Run); break;
        case Item::Optional: rest[k] = 1 + 2 * rest[k + 1]; break;
        case Item::Balance:
        case Item::BackRef: rest[k] = N + rest[k + 1]; break;
        case Item::End: rest[k] = 1; break;
        }
    }
    if (Anchored) return rest[0];
    // An unanchored search tries each start: as a repetition of any byte
    // before the pattern.
    std::vector<Item> searched;
    searched.reserve(Items.size() + 1);
    searched.push_back({Item::Repeat, ".", N, N});
    searched.insert(searched.end(), Items.begin(), Items.end());
    return Bound(searched, N, true);
}

}  // namespace

double PatternCostBound(std::string_view Text, std::string_view Pattern, PatternCall Call) {
    bool anchored = false;
    if (Call != PatternCall::Gmatch && !Pattern.empty() && Pattern[0] == '^') {
        anchored = true;
        Pattern.remove_prefix(1);
    }
    auto items = ReadItems(Pattern);
    if (!items) return 0;
    const auto n = static_cast<double>(Text.size());
    // First as if every class took every byte: most calls end here.
    for (Item &item : *items) item.Run = item.Count = n;
    const double rough = Bound(*items, n, anchored);
    if (rough <= PatternStepBudget) return rough;
    // Then by the text's bytes, unless reading them would cost more than
    // the budget itself.
    size_t classes = 0;
    for (const Item &item : *items) classes += item.Type == Item::Single || item.Type == Item::Repeat;
    if (n * static_cast<double>(classes) > PatternStepBudget) return rough;
    for (Item &item : *items) {
        if (item.Type != Item::Single && item.Type != Item::Repeat) continue;
        std::array<bool, 256> in{};
        for (size_t c = 0; c < in.size(); ++c) in[c] = InItemClass(static_cast<unsigned char>(c), item.Class);
        size_t count = 0, run = 0, longest = 0;
        for (const char c : Text) {
            if (in[static_cast<unsigned char>(c)]) {
                ++count;
                longest = std::max(longest, ++run);
            } else {
                run = 0;
            }
        }
        item.Count = static_cast<double>(count);
        item.Run = static_cast<double>(longest);
    }
    return Bound(*items, n, anchored);
}

}  // namespace zebtable
