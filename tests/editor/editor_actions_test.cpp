// The window's queue of actions: one action at a time, and what waits runs
// from the event loop only once no action runs, also when a waiting message
// box spins an event loop of its own.
#include <QCoreApplication>
#include <QTest>
#include <string>

#include "ActionQueue.h"

using zebedit::ActionQueue;

class ActionsTest : public QObject {
    Q_OBJECT

  private slots:
    void anActionInsideAnotherDoesNotRun();
    void postedWorkWaitsForTheRunningAction();
    void aWaitingBoxsOwnLoopRunsNothingElse();
};

void ActionsTest::anActionInsideAnotherDoesNotRun() {
    ActionQueue queue;
    std::string done;
    QVERIFY(queue.RunNow([&] {
        done += "a";
        QCOMPARE(queue.Depth(), 1);
        QVERIFY(!queue.RunNow([&] { done += "b"; }));
    }));
    QCOMPARE(done, "a");
    QVERIFY(queue.IsIdle());
}

void ActionsTest::postedWorkWaitsForTheRunningAction() {
    ActionQueue queue;
    std::string done;
    queue.RunNow([&] {
        queue.Post([&] { done += "1"; });
        queue.Post([&] {
            done += "2";
            // Posted from waiting work: after everything queued before it.
            queue.Post([&] { done += "4"; });
        });
        queue.Post([&] { done += "3"; });
        QCoreApplication::processEvents();  // a repaint inside the action
        QCOMPARE(done, "");
        QVERIFY(!queue.IsIdle());
    });
    QCOMPARE(done, "");  // not inside the action's own signal either
    QCoreApplication::processEvents();
    QCOMPARE(done, "1234");
    QVERIFY(queue.IsIdle());
}

void ActionsTest::aWaitingBoxsOwnLoopRunsNothingElse() {
    ActionQueue queue;
    std::string done;
    queue.Post([&] {
        // A message box: shown as an action, with its own event loop.
        const ActionQueue::Scope showing(queue);
        done += "box(";
        // A key handled in the box's loop raises work of its own.
        queue.Post([&] { done += " inner"; });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        done += ")";
    });
    queue.Post([&] { done += "next"; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(done, "box()next inner");
    QVERIFY(queue.IsIdle());
    queue.Post([&] { done += "dropped"; });
    queue.Clear();
    QCoreApplication::processEvents();
    QCOMPARE(done, "box()next inner");
}

QTEST_MAIN(ActionsTest)
#include "editor_actions_test.moc"
