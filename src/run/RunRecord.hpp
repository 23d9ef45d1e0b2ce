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

using RunTime = std::int64_t;

enum RunEventKind : std::int32_t {
    Reducing = 1,
    ReceivingData = 3,
    SendingResults = 4,
    ReceivingUpdates = 5,
    QueueLength = 6,
};

// What a reduction came to, on its Reducing and SendingResults events.
enum class ReductionOutcome : std::int8_t { None = 0, Nonzero = 1, Zero = 2 };

// One interval of a slave's timeline and what it was about. The arguments do
// not enter the report's event lines; traces and tool tips show them. Kept to
// 40 bytes: a long run records millions.
struct RunEvent {
    RunTime start;
    RunTime end;
    std::int32_t kind;
    // The pair's two basis element numbers (ReceivingData, Reducing,
    // SendingResults), or the new element's number in `first` (a
    // ReceivingUpdates after the broadcast); -1 where there is none.
    std::int32_t first = -1;
    std::int32_t second = -1;
    // Reduction steps (Reducing).
    std::int32_t steps = 0;
    // The message's size in bytes (every kind but Reducing; the whole
    // broadcast on the first event of a timeline).
    std::int32_t bytes = 0;
    ReductionOutcome outcome = ReductionOutcome::None;
};

static_assert(sizeof(RunEvent) == 40);

struct MasterEvent {
    RunTime time;
    std::int32_t queueLength;
    std::int32_t kind;   // always QueueLength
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

// Whole milliseconds to seconds with the single-precision factor 0.001f, in
// double, as every figure of the report and the summaries shows them.
double reportSeconds(RunTime ms);
// Whole units to seconds: milliseconds as above, microseconds exactly.
double reportSeconds(RunTime t, TimeUnit unit);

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
    // One pair reduced by a slave, with the reduction steps it took.
    void countPair(int steps);
    // Sets both counters at once, as a report read back states them.
    void setCounters(int spairsReduced, int reductionsMade);

    int timelineCount() const { return static_cast<int>(slaves_.size()); }
    const SlaveTimeline& timeline(int i) const { return slaves_[static_cast<std::size_t>(i)]; }
    const std::vector<MasterEvent>& masterTimeline() const { return master_; }
    RunTime lastEnd(int i) const { return timeline(i).lastEnd(); }

    RunTime wallTime() const;
    RunTime computingTime() const { return computingTime_; }
    RunTime communicationTime() const { return communicationTime_; }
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
    RunTime computingTime_ = 0;
    RunTime communicationTime_ = 0;
    std::int32_t spairsReduced_ = 0;
    std::int32_t reductionsMade_ = 0;
    bool started_ = false;
    TimeUnit unit_ = TimeUnit::Milliseconds;
};

} // namespace velmora
