// The reason of the last call that failed, per thread, for ZEBGetLastError:
// set when a call fails, cleared when one succeeds. Neither allocates (the
// value calls allocate nothing, not even when they fail), and clearing costs
// one load of a shared counter while no thread has a reason pending, so that
// the value calls cost no more than without it.
#pragma once

#include <string_view>

namespace zeb::api {

// Sets this thread's reason; a text longer than the room kept for it is cut.
void SetLastError(std::string_view Reason);
// Sets it from a printf format.
void SetLastErrorFormat(const char *Format, ...) __attribute__((format(printf, 1, 2)));
void ClearLastError();
// This thread's reason; empty when its last call succeeded.
std::string_view LastError();

}  // namespace zeb::api
