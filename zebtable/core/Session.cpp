#include "core/Session.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "FileError.h"
#include "FileReplacement.h"
#include "WriterLock.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The handles that live sessions hold; the library is called from one thread.
std::vector<int32_t> &LiveHandles() {
    static std::vector<int32_t> handles;
    return handles;
}

}  // namespace

std::string LastCallError() {
    std::string reason(static_cast<size_t>(std::max(ZEBGetLastError(nullptr, 0), 0)), '\0');
    if (!reason.empty()) ZEBGetLastError(reason.data(), static_cast<int32_t>(reason.size() + 1));
    return reason;
}

Session::Session(std::string Path, Access Mode) : path_(std::move(Path)) {
    if (Mode == Access::Write) {
        try {
            lock_ = std::make_unique<zebfile::WriterLock>(path_);
        } catch (const zebfile::FileError &Error) {
            throw FileActionError(messages::CannotOpen(path_, Error.Reason().empty() ? Error.what() : Error.Reason()));
        }
    }
    handle_ = ZEBOpen(path_.c_str());
    if (handle_ < 0) throw FileActionError(messages::CannotOpen(path_, LastCallError()));
    auto &live = LiveHandles();
    if (std::find(live.begin(), live.end(), handle_) != live.end()) {
        handle_ = -1;  // the outer action's handle: not ours to close
        throw std::logic_error("An action on " + path_ + " started while another action held the file open.");
    }
    live.push_back(handle_);
    version_ = zebfile::StampOf(path_);
}

Session::~Session() {
    if (handle_ < 0) return;
    auto &live = LiveHandles();
    live.erase(std::remove(live.begin(), live.end(), handle_), live.end());
    ZEBClose(handle_);
}

void Session::Save() {
    if (!Writable()) throw std::logic_error("The database " + path_ + " was opened for reading and cannot be saved.");
    // The library writes whatever the disk holds; a session never replaces
    // a version it did not read. Its lock keeps the other writers out from
    // the read to the rename, so only a program that takes no lock can
    // change the file meanwhile.
    if (!zebfile::SameVersion(zebfile::StampOf(path_), version_))
        throw FileActionError(messages::CannotSave(path_, zebfile::ChangedReason));
    if (!ZEBSave(handle_)) throw FileActionError(messages::CannotSave(path_, LastCallError()));
    version_ = zebfile::StampOf(path_);
}

}  // namespace zebtable
