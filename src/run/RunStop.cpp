/*
 * Turns a stop into the words a report or summary prints: the cause, then the progress as pairs
 * done out of done plus queued.
 */
#include "run/RunStop.hpp"

#include <cstdio>

namespace velmora {

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string progress(int pairsDone, int pairsQueued) {
    // Example: 412 done and 884 queued give "after 412 of 1296 pairs".
    return "after " + std::to_string(pairsDone) + " of " + std::to_string(pairsDone + pairsQueued) + " pairs";
}

} // namespace

std::string stopCauseText(StopCause cause, double limit, const std::string& detail) {
    switch (cause) {
    case StopCause::None: return {};
    case StopCause::Request: return "on request";
    case StopCause::Interrupt: return "by SIGINT";
    case StopCause::Terminate: return "by SIGTERM";
    case StopCause::TimeLimit: return "at the time limit of " + number(limit) + " s";
    case StopCause::MemoryLimit: return "at the memory limit of " + number(limit) + " MB";
    // An empty detail drops the parentheses rather than printing empty ones.
    case StopCause::Failure: return detail.empty() ? "by a failure" : "by a failure (" + detail + ")";
    }
    // This is reached only for a value outside the enum, which yields empty text.
    return {};
}

std::string stopText(const RunStop& stop) {
    return stopCauseText(stop.cause, stop.limit, stop.detail) + ", " + progress(stop.pairsDone, stop.pairsQueued);
}

std::string stoppedLine(const RunStop& stop) { return "-- Stopped:     \t" + stopText(stop) + "\n"; }

std::string runningLine(int pairsDone, int pairsQueued) {
    return "-- Running:     \tsaved during the run, " + progress(pairsDone, pairsQueued) + "\n";
}

} // namespace velmora
