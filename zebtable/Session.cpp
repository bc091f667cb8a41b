#include "Session.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ActionError.h"
#include "FileReplacement.h"
#include "Messages.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The handles that live sessions hold; the library is called from one thread.
std::vector<int32_t> &LiveHandles() {
    static std::vector<int32_t> handles;
    return handles;
}

}  // namespace

Session::Session(std::string Path) : path_(std::move(Path)), handle_(ZEBOpen(path_.c_str())) {
    if (handle_ < 0) throw FileActionError(messages::CannotOpen(path_));
    auto &live = LiveHandles();
    if (std::find(live.begin(), live.end(), handle_) != live.end()) {
        handle_ = -1;  // the outer action's handle: not ours to close
        throw std::logic_error("An action on " + path_ + " started while another action held the file open.");
    }
    live.push_back(handle_);
}

Session::~Session() {
    if (handle_ < 0) return;
    auto &live = LiveHandles();
    live.erase(std::remove(live.begin(), live.end(), handle_), live.end());
    ZEBClose(handle_);
}

void Session::Save() {
    if (ZEBSave(handle_)) return;
    // The library says only that the file was not replaced; the file layer's
    // own check tells the usual reasons (a read-only file, its folder).
    std::string reason;
    try {
        zebfile::CheckReplaceable(path_);
    } catch (const zebfile::FileError &Error) {
        reason = Error.what();
    }
    throw FileActionError(messages::CannotSave(path_, reason));
}

}  // namespace zebtable
