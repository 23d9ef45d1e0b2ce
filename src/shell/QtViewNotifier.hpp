// QtViewNotifier: carries a run's notices from its worker thread to the
// document's first view on the GUI thread, synchronously: the worker waits
// until the view has handled each notice. It never waits forever: unbinding
// the view or cancelling releases a waiting worker, and after that notices go
// nowhere. No notice reaches a view after it has been unbound.
#pragma once

#include "shell/RunNoticeReceiver.hpp"
#include "run/ViewNotifier.hpp"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class QObject;

namespace velmora::shell {

class QtViewNotifier final : public ViewNotifier {
public:
    // Made on the GUI thread; notices are handled on that thread.
    QtViewNotifier();
    // GUI thread. Assumes no worker is inside a notice any more (joined).
    ~QtViewNotifier() override;

    // Binds the view that receives the notices. Only the first view ever
    // bound counts; later calls change nothing. GUI thread.
    void bindView(RunNoticeReceiver* view);
    // If `view` is the bound view, it receives nothing more, nor does any
    // other view; a worker waiting for it goes on. GUI thread.
    void unbindView(RunNoticeReceiver* view);
    // No notice is delivered any more; a waiting worker goes on. GUI thread.
    void cancel();

    // Worker thread: deliver and wait (see above).
    void notifyChanged() override { deliver(false); }
    void notifyFinished() override { deliver(true); }

private:
    class Relay;

    void deliver(bool finished);
    // GUI thread: hands notice `ticket` to the view and releases the worker.
    void handle(std::uint64_t ticket, bool finished);

    std::mutex mutex_;
    std::condition_variable handledChanged_;
    RunNoticeReceiver* view_ = nullptr;
    bool everBound_ = false;
    bool cancelled_ = false;
    std::uint64_t posted_ = 0;
    std::uint64_t handled_ = 0;
    // Lives on the GUI thread; queued notices die with it.
    std::unique_ptr<QObject> relay_;
};

} // namespace velmora::shell
