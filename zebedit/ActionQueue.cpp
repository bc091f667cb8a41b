#include "ActionQueue.h"

#include <utility>

namespace zebedit {

ActionQueue::Scope::~Scope() {
    if (--queue_.running_ == 0) queue_.Schedule();
}

bool ActionQueue::RunNow(const std::function<void()> &Work) {
    if (running_) return false;
    const Scope action(*this);
    Work();
    return true;
}

void ActionQueue::Post(std::function<void()> Work) {
    waiting_.push_back(std::move(Work));
    Schedule();
}

void ActionQueue::Schedule() {
    if (scheduled_ || waiting_.empty()) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { RunWaiting(); }, Qt::QueuedConnection);
}

void ActionQueue::RunWaiting() {
    scheduled_ = false;
    // One at a time, each only when nothing else runs: a message box's own
    // event loop may call here again, and then waits for its turn.
    while (running_ == 0 && !waiting_.empty()) {
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
}

}  // namespace zebedit
