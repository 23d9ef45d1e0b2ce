#include "cli/StopWatch.hpp"

#include "cli/Options.hpp"
#include "cli/StopSignals.hpp"
#include "run/Computation.hpp"

#include <csignal>
#include <cstdio>

namespace velmora::cli {

StopWatch::StopWatch(std::chrono::steady_clock::time_point start, double timeLimit)
    : deadline_(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(timeLimit))),
      limited_(timeLimit > 0),
      timeLimit_(timeLimit) {}

const std::optional<StopReason>& StopWatch::check() {
    if (reason_) return reason_;
    if (const int signal = StopSignals::received(); signal != 0) {
        reason_ = StopReason{128 + signal, signal == SIGINT ? "by SIGINT" : signal == SIGTERM ? "by SIGTERM" : "by a signal"};
    } else if (limited_ && std::chrono::steady_clock::now() >= deadline_) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeLimit_);
        reason_ = StopReason{kTimeLimitStatus, std::string("at the time limit of ") + seconds + " s"};
    }
    if (reason_ && run_ != nullptr) run_->requestStop();
    return reason_;
}

void StopWatch::notifyChanged() {
    check();
    if (inner_ != nullptr) inner_->notifyChanged();
}

void StopWatch::notifyFinished() {
    if (inner_ != nullptr) inner_->notifyFinished();
}

} // namespace velmora::cli
