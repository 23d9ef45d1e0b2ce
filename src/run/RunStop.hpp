// RunStop: why a run ended before its queue was empty, and how far it got —
// what a report, a summary or a window says about a partial run. A run that
// ended by itself has no stop, whatever was asked of it after its last pair.
#pragma once

#include <string>

namespace velmora {

enum class StopCause {
    None,        // the run ended by itself (or has not ended)
    Request,     // someone asked it to stop: the window's Stop, a study's Stop
    Interrupt,   // SIGINT
    Terminate,   // SIGTERM
    TimeLimit,   // limit: seconds
    MemoryLimit, // limit: megabytes of peak resident memory
    Failure,     // the engine failed; detail holds its message
};

struct RunStop {
    StopCause cause = StopCause::None;
    // The limit that was reached (see StopCause), 0 for the other causes.
    double limit = 0;
    // The failure's message (first line), empty otherwise.
    std::string detail;
    // Pairs the master had taken off the queue, and pairs still in it, when
    // the run stopped.
    int pairsDone = 0;
    int pairsQueued = 0;
    // Real seconds from the start of the run to its stop.
    double elapsedSeconds = 0;

    bool stopped() const { return cause != StopCause::None; }
};

// The cause in a few words, as summaries and the report's marker line say
// it: "by SIGINT", "at the time limit of 30 s", "on request".
std::string stopCauseText(StopCause cause, double limit, const std::string& detail = {});
// The cause followed by how far the run got: "at the time limit of 30 s,
// after 412 of 1296 pairs" (pairs taken off the queue, of those plus the
// ones still queued).
std::string stopText(const RunStop& stop);
// The report's line for a partial run (with its line end): "-- Stopped:" and
// stopText for a stopped run; "-- Running:" with how far it got for one
// saved while it still runs.
std::string stoppedLine(const RunStop& stop);
std::string runningLine(int pairsDone, int pairsQueued);

} // namespace velmora
