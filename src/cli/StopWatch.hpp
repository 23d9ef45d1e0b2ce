// StopWatch: the notifier every run of velmora-run reports to. After each
// record of the run, and every few thousand terms of work inside a
// reduction, it looks for a stop signal (StopSignals) and at the time limit,
// and at the memory limit, and asks the run to stop: the run drops the
// reduction under way and keeps what it reached, so its report is whole. Passes every notice on
// to the progress display, if any.
#pragma once

#include "run/RunStop.hpp"
#include "run/ViewNotifier.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace velmora {
class Computation;
}

namespace velmora::cli {

// Why a run was stopped.
struct StopReason {
    int status = 0;   // the tool's exit status: 130 SIGINT, 143 SIGTERM, or the time limit's
    std::string text; // for the summary: "by SIGINT", "at the time limit of 2 s"
};

class StopWatch : public ViewNotifier {
public:
    // timeLimit: seconds from `start`, 0 for none; one longer than the clock
    // can count (over 146 years) is none too. memoryLimit: megabytes of the
    // tool's peak resident memory, 0 for none.
    StopWatch(std::chrono::steady_clock::time_point start, double timeLimit, double memoryLimit = 0);

    // The run to stop and the notifier that shows its progress (may be null;
    // neither owned); set before the run starts, and null after it. The run's
    // reductions then look for a stop through check() too, so that a stop
    // acts inside a long reduction.
    void attach(Computation* run, ViewNotifier* inner);

    // Checks for a signal or the time limit; once one is found, asks the
    // attached run to stop, naming the cause. Returns the reason, if any.
    const std::optional<StopReason>& check();
    const std::optional<StopReason>& reason() const { return reason_; }

    void notifyChanged() override;
    void notifyFinished() override;

private:
    // Whether the memory is to be looked at in this check.
    bool memoryDue();

    ViewNotifier* inner_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    bool limited_;
    double timeLimit_;
    double memoryLimit_;
    // When the peak memory is next looked at (see memoryDue).
    std::chrono::steady_clock::time_point nextMemoryCheck_{};
    Computation* run_ = nullptr;
    std::optional<StopReason> reason_;
    StopCause cause_ = StopCause::None;
};

} // namespace velmora::cli
