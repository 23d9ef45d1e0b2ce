#include "cli/StopWatch.hpp"

#include "cli/Options.hpp"
#include "cli/StopSignals.hpp"
#include "run/Computation.hpp"

#include <csignal>
#include <sys/resource.h>

namespace velmora::cli {

namespace {

// Limits from half the steady clock's range on (2^62 nanoseconds, about 146
// years) lie past any deadline it can hold after its own reading.
constexpr double kLongestLimit = std::chrono::duration<double>(std::chrono::steady_clock::duration::max()).count() / 2;

// The tool's peak resident memory so far, in megabytes.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

StopWatch::StopWatch(std::chrono::steady_clock::time_point start, double timeLimit, double memoryLimit)
    : limited_(timeLimit > 0 && timeLimit < kLongestLimit), timeLimit_(timeLimit), memoryLimit_(memoryLimit) {
    // A limit the clock cannot reach is no limit: the run goes on as without
    // one (a deadline computed from it would wrap around and stop at once).
    if (limited_)
        deadline_ = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(timeLimit));
}

void StopWatch::attach(Computation* run, ViewNotifier* inner) {
    if (run_ != nullptr) run_->stopRequest().setWatcher({});
    run_ = run;
    inner_ = inner;
    if (run_ != nullptr) run_->stopRequest().setWatcher([this] { check(); });
}

const std::optional<StopReason>& StopWatch::check() {
    if (!reason_) {
        if (const int signal = StopSignals::received(); signal != 0) {
            cause_ = signal == SIGINT ? StopCause::Interrupt : StopCause::Terminate;
            reason_ = StopReason{128 + signal, stopCauseText(cause_, 0)};
        } else if (limited_ && std::chrono::steady_clock::now() >= deadline_) {
            cause_ = StopCause::TimeLimit;
            reason_ = StopReason{kTimeLimitStatus, stopCauseText(cause_, timeLimit_)};
        } else if (memoryLimit_ > 0 && memoryDue() && peakMegabytes() > memoryLimit_) {
            cause_ = StopCause::MemoryLimit;
            reason_ = StopReason{kMemoryLimitStatus, stopCauseText(cause_, memoryLimit_)};
        }
    }
    if (reason_ && run_ != nullptr)
        run_->requestStop(cause_, cause_ == StopCause::TimeLimit     ? timeLimit_
                                  : cause_ == StopCause::MemoryLimit ? memoryLimit_
                                                                     : 0);
    return reason_;
}

bool StopWatch::memoryDue() {
    // Asking the kernel costs a system call, more than the rest of a check:
    // every few milliseconds is often enough for memory to be caught within
    // a few megabytes of the limit.
    const auto now = std::chrono::steady_clock::now();
    if (now < nextMemoryCheck_) return false;
    nextMemoryCheck_ = now + std::chrono::milliseconds(5);
    return true;
}

void StopWatch::notifyChanged() {
    check();
    if (inner_ != nullptr) inner_->notifyChanged();
}

void StopWatch::notifyFinished() {
    if (inner_ != nullptr) inner_->notifyFinished();
}

} // namespace velmora::cli
