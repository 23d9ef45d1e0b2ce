// RunDriver: who reduces which pair when, and what that costs. The simulated
// run is one driver; every driver fills the same RunRecord, so the report,
// the chart and the summaries read any run alike.
#pragma once

#include "run/Computation.hpp"
#include "run/ViewNotifier.hpp"

#include <exception>
#include <string_view>

namespace velmora {

class RunDriver {
public:
    virtual ~RunDriver() = default;
    // Runs c to its end on the calling thread, as the only writer of
    // c.gbasis() and c.record() (each change under c.mutex()); notices are
    // sent with the mutex released; notifyFinished once, also on failure
    // (then rethrows). Stops between pairs once c.stopRequested(), and then
    // tells c how far it got (noteStopped) before the queue is discarded.
    virtual void run(Computation& c, ViewNotifier* notifier) = 0;
    // "simulated", or the name of another kind of run.
    virtual std::string_view kind() const = 0;
};

// Runs the setup left for later (on this, the run's thread; a stop ends it
// early like any other part of the run), then body(); then marks c finished
// and sends notifyFinished once, also when either throws (then rethrows):
// the end every driver's run() promises.
template <class Body>
void runToTheEnd(Computation& c, ViewNotifier* notifier, Body body) {
    try {
        c.gbasis().setUp();
        body();
    } catch (const std::exception& e) {
        c.noteFailure(e.what());
        c.markFinished();
        if (notifier != nullptr) notifier->notifyFinished();
        throw;
    } catch (...) {
        c.noteFailure({});
        c.markFinished();
        if (notifier != nullptr) notifier->notifyFinished();
        throw;
    }
    c.markFinished();
    if (notifier != nullptr) notifier->notifyFinished();
}

} // namespace velmora
