#include "shell/QtViewNotifier.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

// Qt hands a posted event from thread to thread under its own lock, which
// ThreadSanitizer cannot see (Qt is not instrumented): the notice event is
// released after it is made and acquired before it is read.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define VELMORA_HANDED_OVER(p) __tsan_release(p)
#define VELMORA_TAKEN_OVER(p) __tsan_acquire(p)
#else
#define VELMORA_HANDED_OVER(p) static_cast<void>(p)
#define VELMORA_TAKEN_OVER(p) static_cast<void>(p)
#endif

namespace velmora::shell {

namespace {

class NoticeEvent final : public QEvent {
public:
    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    NoticeEvent(std::uint64_t ticket, bool finished) : QEvent(kind()), ticket(ticket), finished(finished) {}

    const std::uint64_t ticket;
    const bool finished;
};

} // namespace

// The GUI thread's end of the hand-over: a notice event becomes handle().
class QtViewNotifier::Relay final : public QObject {
public:
    explicit Relay(QtViewNotifier& owner) : owner_(owner) {}

    bool event(QEvent* e) override {
        // Before the event is read at all (its type too); a no-op for others.
        VELMORA_TAKEN_OVER(e);
        if (e->type() != NoticeEvent::kind()) return QObject::event(e);
        const auto* notice = static_cast<const NoticeEvent*>(e);
        owner_.handle(notice->ticket, notice->finished);
        return true;
    }

private:
    QtViewNotifier& owner_;
};

QtViewNotifier::QtViewNotifier() : relay_(std::make_unique<Relay>(*this)) {}

QtViewNotifier::~QtViewNotifier() { cancel(); }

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
    auto* notice = new NoticeEvent(++posted_, finished);
    const std::uint64_t ticket = notice->ticket;
    VELMORA_HANDED_OVER(notice);
    // Qt owns the event from here and deletes it after delivery.
    QCoreApplication::postEvent(relay_.get(), notice);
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
