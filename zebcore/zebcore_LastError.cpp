#include "zebcore_LastError.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zeb::api {
namespace {

// Room for a reason: the system's words, or a sentence of the library's.
constexpr size_t Room = 1024;

// A thread's reason: plain bytes, so that the thread-local needs no
// construction and touching it costs no call.
struct Reason {
    char Text[Room];
    size_t Length;
};
thread_local Reason reason;

// The threads whose reason is not empty.
std::atomic<int> pendingThreads{0};

void MarkPending() {
    if (reason.Length == 0) pendingThreads.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void SetLastError(std::string_view Text) {
    if (Text.empty()) Text = "the call failed";
    MarkPending();
    reason.Length = std::min(Text.size(), Room - 1);
    std::memcpy(reason.Text, Text.data(), reason.Length);
}

void SetLastErrorFormat(const char *Format, ...) {
    char text[Room];
    va_list arguments;
    va_start(arguments, Format);
    const int length = std::vsnprintf(text, sizeof text, Format, arguments);
    va_end(arguments);
    SetLastError(length > 0 ? std::string_view(text, std::min(static_cast<size_t>(length), Room - 1))
                            : std::string_view());
}

void ClearLastError() {
    // A thread's own increment is always visible to itself, so a zero here
    // means this thread has nothing to clear.
    if (pendingThreads.load(std::memory_order_relaxed) == 0 || reason.Length == 0) return;
    reason.Length = 0;
    pendingThreads.fetch_sub(1, std::memory_order_relaxed);
}

std::string_view LastError() { return std::string_view(reason.Text, reason.Length); }

}  // namespace zeb::api
