/*
 * Keeps each slave's intervals in order of arrival, adds each interval's length to a per-kind
 * total as it is recorded, and derives wall, idling and speedup figures from those totals. start
 * or startWith resets the record and opens each timeline before record, recordMaster,
 * recordMasterWork and countPair add to it. The searches bisect while a timeline's starts and ends
 * never decrease, and scan linearly once one append breaks that. Lengths and sums go through
 * overflow-checked arithmetic and fail rather than wrap.
 */
#include "run/RunRecord.hpp"

#include "core/VelmoraError.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace velmora {

void SlaveTimeline::append(const RunEvent& e) {
    if (!events_.empty()) {
        const RunEvent& last = events_.back();
        // One out-of-order event turns monotone_ off, and nothing in SlaveTimeline sets it back,
        // so later searches on this timeline stay linear.
        if (e.start < last.start || e.end < last.end) monotone_ = false;
    }
    events_.push_back(e);
}

int SlaveTimeline::firstEndingAtOrAfter(RunTime t) const {
    if (monotone_) {
        // Example: with ends [5, 9, 12] and t = 9 this stops at index 1; t = 13 gives 3, the size.
        auto it =
            std::lower_bound(events_.begin(), events_.end(), t, [](const RunEvent& e, RunTime v) { return e.end < v; });
        return static_cast<int>(it - events_.begin());
    }
    for (int i = 0; i < size(); ++i)
        if (at(i).end >= t) return i;
    return size();
}

int SlaveTimeline::lastStartingAtOrBefore(RunTime t) const {
    if (monotone_) {
        // upper_bound finds the first start after t, and the index before it is the answer. With
        // starts [0, 4, 8], t = 4 gives 1 and t = -1 gives -1.
        auto it = std::upper_bound(events_.begin(), events_.end(), t,
                                   [](RunTime v, const RunEvent& e) { return v < e.start; });
        return static_cast<int>(it - events_.begin()) - 1;
    }
    for (int i = size() - 1; i >= 0; --i)
        if (at(i).start <= t) return i;
    return -1;
}

const char* masterWorkName(const RunEvent& e) {
    // The checks run in this order, so an outcome means a result was taken in even when both pair
    // numbers are set.
    if (e.outcome != ReductionOutcome::None) return "taking a result in";
    if (e.second >= 0) return "handing a pair out";
    if (e.first >= 0) return "updating the basis";
    return "working"; // read back from a report, which keeps no more
}

namespace {

RunTime checkedAdd(RunTime a, RunTime b) {
    RunTime sum;
    if (__builtin_add_overflow(a, b, &sum)) fail("simulated time overflow");
    return sum;
}

} // namespace

void RunRecord::start(int slaves, RunTime broadcastEnd, TimeUnit unit, std::int64_t broadcastBytes) {
    RunEvent broadcast{0, broadcastEnd, ReceivingUpdates};
    // One message is at most 2^31 - 1 bytes; a larger broadcast shows as that.
    broadcast.bytes = static_cast<std::int32_t>(std::min<std::int64_t>(broadcastBytes, INT32_MAX));
    // A negative slave count gives no timelines.
    startWith(std::vector<RunEvent>(static_cast<std::size_t>(std::max(0, slaves)), broadcast), unit);
}

void RunRecord::startWith(const std::vector<RunEvent>& openings, TimeUnit unit) {
    // Built whole, then swapped in: no reader sees a timeline without its
    // initial event.
    std::vector<SlaveTimeline> timelines(openings.size());
    for (std::size_t i = 0; i < openings.size(); ++i) timelines[i].append(openings[i]);
    slaves_.swap(timelines);
    master_.clear();
    masterWork_ = SlaveTimeline();
    masterCharged_ = false;
    masterTime_ = 0;
    computingTime_ = 0;
    communicationTime_ = 0;
    spairsReduced_ = 0;
    reductionsMade_ = 0;
    unit_ = unit;
    started_ = true;
}

void RunRecord::record(int slave, const RunEvent& e) {
    RunTime length;
    if (__builtin_sub_overflow(e.end, e.start, &length)) fail("simulated time overflow");
    // Reducing goes to computing and the three message kinds go to communication. Any other kind
    // is appended but counted in neither total.
    if (e.kind == Reducing) computingTime_ = checkedAdd(computingTime_, length);
    else if (e.kind == ReceivingData || e.kind == SendingResults || e.kind == ReceivingUpdates)
        communicationTime_ = checkedAdd(communicationTime_, length);
    slaves_[static_cast<std::size_t>(slave)].append(e);
}

void RunRecord::recordMaster(const MasterEvent& m) { master_.push_back(m); }

void RunRecord::recordMasterWork(const RunEvent& e) {
    RunTime length;
    if (__builtin_sub_overflow(e.end, e.start, &length)) fail("simulated time overflow");
    masterTime_ = checkedAdd(masterTime_, length);
    masterWork_.append(e);
}

void RunRecord::countPair(int steps) {
    ++spairsReduced_;
    reductionsMade_ += steps;
}

void RunRecord::setCounters(int spairsReduced, int reductionsMade) {
    spairsReduced_ = spairsReduced;
    reductionsMade_ = reductionsMade;
}

RunTime RunRecord::wallTime() const {
    RunTime wall = 0;
    for (const SlaveTimeline& t : slaves_) wall = std::max(wall, t.lastEnd());
    return wall;
}

int RunRecord::maxQueueLength() const {
    int longest = 0;
    for (const MasterEvent& m : master_)
        if (m.kind == QueueLength) longest = std::max(longest, static_cast<int>(m.queueLength));
    return longest;
}

RunTime idlingTime(RunTime wall, int slaves, RunTime communication, RunTime computing) {
    // The arithmetic is unsigned 64-bit, so an over-large product or a negative difference wraps
    // instead of being undefined. Example: wall 100, 4 slaves, communication 50 and computing 300
    // give 50.
    const auto u = static_cast<std::uint64_t>(wall) * static_cast<std::uint64_t>(slaves) -
                   static_cast<std::uint64_t>(communication) - static_cast<std::uint64_t>(computing);
    return static_cast<RunTime>(u);
}

RunTime RunRecord::idlingTime(int slaves) const {
    return velmora::idlingTime(wallTime(), slaves, communicationTime_, computingTime_);
}

double RunRecord::estimatedSpeedup() const {
    // Both times pass through float before the division, so the ratio carries single-precision
    // rounding. Example: wall 2 s and computing 7 s give 3.5.
    const float w = static_cast<float>(seconds(wallTime()));
    const float b = static_cast<float>(seconds(computingTime_));
    return static_cast<double>(b) / static_cast<double>(w);
}

} // namespace velmora
