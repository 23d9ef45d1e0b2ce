// StopRequest: how long work learns that it should stop. Any thread may
// request a stop; the working thread polls, inside reductions every few
// thousand terms of work and between pairs, so that a stop acts promptly even
// in the middle of one huge reduction. A poll may first run a watcher that
// looks at outside causes (a signal, a clock, the process's memory) and
// requests the stop itself.
//
// Work that sees the request ends by throwing Interrupted; whoever started
// the work catches it and treats the run as stopped: nothing the interrupted
// work had half done is kept.
#pragma once

#include <atomic>
#include <exception>
#include <functional>

namespace velmora {

class StopRequest {
public:
    // Any thread, any time.
    void request() noexcept { flag_.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return flag_.load(std::memory_order_relaxed); }
    // The working thread only: runs the watcher (if any), then tells whether
    // a stop has been requested.
    bool poll() {
        if (watcher_) watcher_();
        return requested();
    }
    // Called by poll() on the working thread; set before the work starts and
    // cleared (an empty function) when its owner goes.
    void setWatcher(std::function<void()> watcher) { watcher_ = std::move(watcher); }

private:
    std::atomic<bool> flag_{false};
    std::function<void()> watcher_;
};

// Thrown by work that polled a requested stop. Not a failure: the run ends as
// stopped.
class Interrupted : public std::exception {
public:
    const char* what() const noexcept override { return "interrupted by a stop request"; }
};

} // namespace velmora
