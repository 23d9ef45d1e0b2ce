// RunRecord: what a master/slaves run leaves behind — an interval timeline
// per slave, the master's queue samples, the totals and the counters — and
// the statistics read from them. Times are whole units (milliseconds, or
// microseconds when the run says so) from the run's start, in 64 bits so that
// no total or query can overflow.
//
// A record has one writer (the run driver) and is read by the report, the
// chart and the progress displays; the Computation's mutex guards both.
#pragma once

#include "run/RunSettings.hpp"

#include <cstdint>
#include <deque>
#include <vector>

namespace velmora {

enum RunEventKind : std::int32_t {
    Reducing = 1,
    ReceivingData = 3,
    SendingResults = 4,
    ReceivingUpdates = 5,
    QueueLength = 6,
    // The master's own work (handing a pair out, taking a result in), on the
    // master's lane: recorded by a real run, and by a simulated one whose
    // master is charged.
    MasterWork = 7,
};

// What a reduction came to, on its Reducing and SendingResults events.
enum class ReductionOutcome : std::int8_t { None = 0, Nonzero = 1, Zero = 2 };

// One interval of a slave's timeline (or of the master's lane) and what it
// was about. The arguments do
// not enter the report's event lines; traces and tool tips show them. Kept to
// 40 bytes: a long run records millions.
struct RunEvent {
    RunTime start;
    RunTime end;
    std::int32_t kind;
    // The pair's two basis element numbers (ReceivingData, Reducing,
    // SendingResults, MasterWork), or the new element's number in `first` (a
    // ReceivingUpdates after the broadcast); -1 where there is none.
    std::int32_t first = -1;
    std::int32_t second = -1;
    // Reduction steps (Reducing).
    std::int32_t steps = 0;
    // The message's size in bytes (every kind but Reducing; the whole
    // broadcast on the first event of a timeline).
    std::int32_t bytes = 0;
    // What the reduction came to; on the master's lane, what the master took
    // in (None: it handed a pair out).
    ReductionOutcome outcome = ReductionOutcome::None;
};

static_assert(sizeof(RunEvent) == 40);

// What a MasterWork interval was: "handing a pair out", "taking a result
// in", "updating the basis" (forming the new element's pairs), or "working"
// when that is not known (a report keeps only the times).
const char* masterWorkName(const RunEvent& e);

struct MasterEvent {
    RunTime time;
    std::int32_t queueLength;
    std::int32_t kind; // always QueueLength
};

class SlaveTimeline {
public:
    void append(const RunEvent& e);
    int size() const { return static_cast<int>(events_.size()); }
    const RunEvent& at(int i) const { return events_[static_cast<std::size_t>(i)]; }
    const std::deque<RunEvent>& events() const { return events_; }
    // End of the last event (0 when empty).
    RunTime lastEnd() const { return events_.empty() ? 0 : events_.back().end; }

    // Smallest index whose event ends at or after t; size() if none.
    int firstEndingAtOrAfter(RunTime t) const;
    // Greatest index whose event starts at or before t; -1 if none.
    int lastStartingAtOrBefore(RunTime t) const;

private:
    // A deque: growing never copies the events, so a long timeline's peak
    // is its size, not twice its capacity.
    std::deque<RunEvent> events_;
    // True while starts and ends never decrease along the timeline: the
    // searches may then bisect.
    bool monotone_ = true;
};

// The time `slaves` slaves spent neither computing nor communicating over a
// wall time: wall * slaves - communication - computing, the report's and the
// chart's idling. Exact while the run's times stay within the range the
// settings allow; wraps (defined) rather than overflowing past it.
RunTime idlingTime(RunTime wall, int slaves, RunTime communication, RunTime computing);

class RunRecord {
public:
    // Starts the record of a run with `slaves` timelines, each opening with
    // the initial broadcast [0, broadcastEnd], times in `unit`. Clears what
    // an earlier start left.
    void start(int slaves, RunTime broadcastEnd, TimeUnit unit = TimeUnit::Milliseconds,
               std::int64_t broadcastBytes = 0);
    // Starts the record of a run whose timelines each open with their own
    // event (a real run's broadcast arrives at each slave at its own time, a
    // report read back gives them); the openings count as communication no
    // more than the broadcast of start() does.
    void startWith(const std::vector<RunEvent>& openings, TimeUnit unit);
    bool started() const { return started_; }
    TimeUnit unit() const { return unit_; }
    // A time of this record in seconds, as the report shows it.
    double seconds(RunTime t) const { return reportSeconds(t, unit_); }

    // Appends to a slave's timeline and adds the interval to its total.
    // Throws "simulated time overflow" when a total would leave 64 bits.
    void record(int slave, const RunEvent& e);
    void recordMaster(const MasterEvent& m);
    // Appends an interval of the master's own work (kind MasterWork) to the
    // master's lane and adds it to masterTime().
    void recordMasterWork(const RunEvent& e);
    // One pair reduced by a slave, with the reduction steps it took.
    void countPair(int steps);
    // Sets both counters at once, as a report read back states them.
    void setCounters(int spairsReduced, int reductionsMade);

    int timelineCount() const { return static_cast<int>(slaves_.size()); }
    const SlaveTimeline& timeline(int i) const { return slaves_[static_cast<std::size_t>(i)]; }
    const std::vector<MasterEvent>& masterTimeline() const { return master_; }
    // The master's own work: empty unless it was recorded (a real run, a
    // simulated one whose master is charged).
    const SlaveTimeline& masterWork() const { return masterWork_; }
    // Whether the master's work is part of the run's time, so that the
    // report and the chart show its lane: a simulated run whose master is
    // charged. A real run records its master's work for the trace only.
    bool masterCharged() const { return masterCharged_; }
    void setMasterCharged(bool charged) { masterCharged_ = charged; }
    RunTime lastEnd(int i) const { return timeline(i).lastEnd(); }

    // The last end of any slave's interval (the slaves' time: the master's
    // lane, where there is one, is not counted).
    RunTime wallTime() const;
    RunTime computingTime() const { return computingTime_; }
    RunTime communicationTime() const { return communicationTime_; }
    // The master's work in all (0 when it was not recorded).
    RunTime masterTime() const { return masterTime_; }
    int maxQueueLength() const;
    int spairsReduced() const { return spairsReduced_; }
    int reductionsMade() const { return reductionsMade_; }

    // wallTime * slaves - communication - computing.
    RunTime idlingTime(int slaves) const;
    // Computing time over wall time, both in seconds taken to single precision
    // first; a wall time of 0 gives the NaN of 0/0.
    double estimatedSpeedup() const;

private:
    std::vector<SlaveTimeline> slaves_;
    std::vector<MasterEvent> master_;
    SlaveTimeline masterWork_;
    bool masterCharged_ = false;
    RunTime computingTime_ = 0;
    RunTime masterTime_ = 0;
    RunTime communicationTime_ = 0;
    std::int32_t spairsReduced_ = 0;
    std::int32_t reductionsMade_ = 0;
    bool started_ = false;
    TimeUnit unit_ = TimeUnit::Milliseconds;
};

} // namespace velmora
