// The window's actions take turns: one runs at a time, and what must wait
// (an action raised inside a widget's signal, a message box) waits in a
// queue until no action runs, so that no dialog or nested event loop starts
// while an action holds a database open or a widget is inside its signal.
#pragma once

#include <QObject>
#include <deque>
#include <functional>

namespace zebedit {

class ActionQueue : public QObject {
  public:
    ActionQueue() = default;
    ActionQueue(const ActionQueue &) = delete;
    ActionQueue &operator=(const ActionQueue &) = delete;

    // Marks an action as running for as long as it lives; the queue moves
    // on once the outermost one ends.
    class Scope {
      public:
        explicit Scope(ActionQueue &Queue) : queue_(Queue) { ++queue_.running_; }
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

      private:
        ActionQueue &queue_;
    };

    // Runs Work as an action now, unless another one runs: then nothing
    // happens (input reaches the window only between actions). False when
    // it did not run.
    bool RunNow(const std::function<void()> &Work);
    // Runs Work from the event loop once no action runs, after everything
    // queued before it.
    void Post(std::function<void()> Work);
    // Drops everything that waits.
    void Clear() { waiting_.clear(); }

    // True when nothing runs and nothing waits.
    bool IsIdle() const { return running_ == 0 && waiting_.empty(); }
    // How many actions run now, one inside the other.
    int Depth() const { return running_; }

  private:
    void Schedule();
    void RunWaiting();

    int running_ = 0;
    bool scheduled_ = false;
    std::deque<std::function<void()>> waiting_;
};

}  // namespace zebedit
