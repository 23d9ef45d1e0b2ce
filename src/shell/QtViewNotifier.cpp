#include "shell/QtViewNotifier.hpp"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace velmora::shell {

QtViewNotifier::QtViewNotifier() : relay_(std::make_unique<QObject>()) {}

QtViewNotifier::~QtViewNotifier() {
    cancel();
}

void QtViewNotifier::bindView(RunNoticeReceiver* view) {
    std::lock_guard lock(mutex_);
    if (everBound_ || cancelled_) return;
    view_ = view;
    everBound_ = true;
}

void QtViewNotifier::unbindView(RunNoticeReceiver* view) {
    {
        std::lock_guard lock(mutex_);
        if (view_ != view || view == nullptr) return;
        view_ = nullptr;
    }
    handledChanged_.notify_all();
}

void QtViewNotifier::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        view_ = nullptr;
    }
    handledChanged_.notify_all();
}

void QtViewNotifier::deliver(bool finished) {
    std::unique_lock lock(mutex_);
    if (cancelled_ || view_ == nullptr) return;
    if (QThread::currentThread() == relay_->thread()) {
        // Already on the GUI thread (a run without a worker): a direct call.
        RunNoticeReceiver* view = view_;
        lock.unlock();
        view->onRunNotify(finished);
        return;
    }
    const std::uint64_t ticket = ++posted_;
    QMetaObject::invokeMethod(relay_.get(), [this, ticket, finished] { handle(ticket, finished); },
                              Qt::QueuedConnection);
    handledChanged_.wait(lock, [&] { return cancelled_ || view_ == nullptr || handled_ >= ticket; });
}

void QtViewNotifier::handle(std::uint64_t ticket, bool finished) {
    RunNoticeReceiver* view = nullptr;
    {
        std::lock_guard lock(mutex_);
        view = view_;
    }
    // Only the GUI thread changes view_, so it stays valid during the call.
    if (view != nullptr) view->onRunNotify(finished);
    {
        std::lock_guard lock(mutex_);
        if (ticket > handled_) handled_ = ticket;
    }
    handledChanged_.notify_all();
}

} // namespace velmora::shell
