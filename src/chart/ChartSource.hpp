// ChartSource: what the chart reads of a run — the slaves' timelines with
// their range searches, the master's timeline and lane, and the totals. The caller keeps
// the run from changing while the chart reads (it holds the run's lock).
#pragma once

#include "run/RunRecord.hpp"

namespace velmora::chart {

class ChartSource {
public:
    virtual ~ChartSource() = default;

    // Number of timelines the run made (0 before it started).
    virtual int slaveCount() const = 0;
    // Event `index` of timeline `slave`.
    virtual const RunEvent& event(int slave, int index) const = 0;
    // Smallest index of timeline `slave` whose event ends at or after t; its size if none.
    virtual int firstEndingAtOrAfter(int slave, RunTime t) const = 0;
    // Greatest index of timeline `slave` whose event starts at or before t; -1 if none.
    virtual int lastStartingAtOrBefore(int slave, RunTime t) const = 0;

    virtual int masterCount() const = 0;
    virtual const MasterEvent& masterEvent(int index) const = 0;
    // The master's own work, drawn on a lane of its own below the slaves'
    // when it is part of the run's time (a simulated run whose master is
    // charged); null otherwise.
    virtual const SlaveTimeline* masterLane() const { return nullptr; }

    virtual int maxQueueLength() const = 0;
    virtual RunTime computingTime() const = 0;
    virtual RunTime communicationTime() const = 0;
    virtual RunTime wallTime() const = 0;
    // Reduction steps made so far (a run whose computing time is 0 but not
    // its steps says why its chart shows no reducing).
    virtual int reductionsMade() const { return 0; }
    // The unit of every time above.
    virtual TimeUnit timeUnit() const { return TimeUnit::Milliseconds; }
};

} // namespace velmora::chart
