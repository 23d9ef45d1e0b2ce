#include "shell/QtViewNotifier.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using velmora::shell::QtViewNotifier;
using velmora::shell::RunNoticeReceiver;
using velmora::testing::waitUntil;

namespace {

class CountingView final : public RunNoticeReceiver {
public:
    void onRunNotify(bool finished) override {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        (finished ? finishedCount : changedCount)++;
    }
    std::atomic<int> changedCount{0};
    std::atomic<int> finishedCount{0};
};

TEST(QtViewNotifier, WorkerWaitsUntilTheViewHasHandledEachNotice) {
    QtViewNotifier notifier;
    CountingView view;
    notifier.bindView(&view);
    std::atomic<int> seenAfterReturn{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 50; ++i) {
            notifier.notifyChanged();
            // Synchronous: the view has counted this notice before we go on.
            if (view.changedCount.load() == i) ++seenAfterReturn;
        }
        notifier.notifyFinished();
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(seenAfterReturn.load(), 50);
    EXPECT_EQ(view.finishedCount.load(), 1);
}

TEST(QtViewNotifier, OnlyTheFirstBoundViewReceives) {
    QtViewNotifier notifier;
    CountingView first;
    CountingView second;
    notifier.bindView(&first);
    notifier.bindView(&second);
    notifier.notifyChanged(); // on the GUI thread: a direct call
    EXPECT_EQ(first.changedCount.load(), 1);
    EXPECT_EQ(second.changedCount.load(), 0);
}

// A worker blocked in a notice that the GUI thread never handles must be
// released by unbinding or cancelling, and the notice must never arrive later.
TEST(QtViewNotifier, UnbindOrCancelReleasesAWaitingWorker) {
    for (bool cancel : {false, true}) {
        QtViewNotifier notifier;
        auto view = std::make_unique<CountingView>();
        notifier.bindView(view.get());
        std::atomic<bool> returned{false};
        std::thread worker([&] {
            notifier.notifyChanged();
            returned = true;
        });
        // Let the worker post its notice, without handling events.
        QThread::msleep(50);
        EXPECT_FALSE(returned.load());
        if (cancel) notifier.cancel();
        else notifier.unbindView(view.get());
        worker.join();
        EXPECT_TRUE(returned.load());
        view.reset();                      // the view is gone
        QCoreApplication::processEvents(); // the queued notice finds nobody
        notifier.notifyChanged();          // later notices go nowhere and do not wait
    }
}

} // namespace
