// The names of the files zebfile makes beside a file, the same on every
// system.
#include "FilePaths.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace zebfile::paths {
namespace {

constexpr std::string_view TemporarySuffix = ".zebsave";
constexpr size_t TokenDigits = 16;

// Sixteen hex digits from a per-process random start, the time and a
// counter, so that processes and replacements within one process differ.
std::string UniqueToken() {
    static const uint64_t start = [] {
        std::random_device device;
        return (uint64_t{device()} << 32) ^ device();
    }();
    static std::atomic<uint64_t> counter{0};
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t value = start ^ (now * 0x9E3779B97F4A7C15ull) ^ (++counter << 48);
    std::string token(TokenDigits, '0');
    for (size_t i = TokenDigits; i-- > 0; value >>= 4) token[i] = "0123456789abcdef"[value & 15];
    return token;
}

bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); }

}  // namespace

std::string Beside(const std::string &Target, std::string_view Suffix) {
    const size_t cut = NameStart(Target);
    return Target.substr(0, cut) + "." + Target.substr(cut) + std::string(Suffix);
}

std::string NewTemporaryName(const std::string &Target) {
    return Beside(Target, "." + UniqueToken() + std::string(TemporarySuffix));
}

bool IsTemporaryOf(std::string_view Entry, std::string_view FileName) {
    const size_t head = 1 + FileName.size();
    if (Entry.size() < head + TemporarySuffix.size() || Entry[0] != '.' ||
        Entry.substr(1, FileName.size()) != FileName || !Entry.ends_with(TemporarySuffix))
        return false;
    const std::string_view middle = Entry.substr(head, Entry.size() - head - TemporarySuffix.size());
    if (middle.empty()) return true;  // the fixed name of earlier versions
    if (middle.size() != 1 + TokenDigits || middle[0] != '.') return false;
    for (const char c : middle.substr(1))
        if (!IsHexDigit(c)) return false;
    return true;
}

}  // namespace zebfile::paths
