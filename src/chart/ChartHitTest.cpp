/*
 * Maps a client point to the recorded interval under it and formats that interval as tool-tip
 * text. eventAt finds the lane from y with the layout's pitch and turns column x into a span of
 * times. It asks the source, or the master's timeline, for the events that may meet that span. It
 * returns the first event whose drawn rectangle covers x, or else the first that overlaps the span
 * in time. describeEvent writes one line per fact, with a separate form for the master's work.
 */
#include "chart/ChartHitTest.hpp"

#include "run/TimeUnit.hpp"

#include <algorithm>

namespace velmora::chart {

namespace {

const char* kindName(int kind) {
    switch (kind) {
    case Reducing: return "reducing";
    case ReceivingData: return "receiving data";
    case SendingResults: return "sending results";
    case ReceivingUpdates: return "receiving updates";
    default: return "unknown";
    }
}

} // namespace

ChartHit eventAt(const ChartSource& run, const ChartRange& range, const ChartLayout& layout, int x, int y) {
    const int n = run.slaveCount();
    const ChartRect& chart = layout.chartRect();
    const int cw = chart.right - chart.left;
    // A run without slaves, a chart of zero width, or a point outside the lane area hits nothing.
    if (n <= 0 || cw <= 0 || y < chart.top || y >= chart.bottom || x < chart.left || x >= chart.right) return {};
    const int pitch = layout.lanePitch();
    if (pitch <= 0) return {};
    // For example, a pitch of 20 and y 45 pixels below chart.top give lane 2. Lane n is the
    // master's, and only when the source has a master timeline.
    const int slave = (y - chart.top) / pitch;
    const SlaveTimeline* master = run.masterLane();
    const bool onMaster = slave == n && master != nullptr;
    // Lanes past the last one, and the gap below a lane's bottom, hit nothing.
    if ((slave >= n && !onMaster) || y >= layout.laneBottom(slave)) return {};

    // The times that fall into column x, then the events that overlap them.
    const RunTime width = range.width();
    const auto timeAt = [&](int px) {
        __extension__ typedef __int128 Wide;
        // The product is taken in 128 bits so that px * width cannot overflow before the division.
        // For example, with cw 1000 and a range 0..5000, column 10 spans the times 50 to 55.
        return range.start() + static_cast<RunTime>(Wide{px - chart.left} * width / cw);
    };
    const RunTime from = timeAt(x);
    const RunTime to = timeAt(x + 1);
    const int first = onMaster ? master->firstEndingAtOrAfter(from) : run.firstEndingAtOrAfter(slave, from);
    // At most 4097 events are scanned per column, which bounds the work on densely filled lanes.
    const int last =
        std::min(onMaster ? master->lastStartingAtOrBefore(to) : run.lastStartingAtOrBefore(slave, to), first + 4096);
    const ChartHit none{onMaster ? -1 : slave, -1, onMaster};
    int overlapping = -1;
    for (int i = first; i <= last; ++i) {
        const RunEvent& e = onMaster ? master->at(i) : run.event(slave, i);
        const int left = range.timeToX(e.start, cw) + chart.left;
        const int right = range.timeToX(e.end, cw) + chart.left;
        if (left <= x && x < right) return {none.slave, i, onMaster};
        // This is the fallback for events of nonzero length whose rectangle is narrower than a
        // pixel, and so empty after rounding, but which still overlap the column's times.
        if (overlapping < 0 && e.start <= to && e.end >= from && e.end > e.start) overlapping = i;
    }
    // The hit keeps the slave index, or -1 on the master's lane.
    if (overlapping >= 0) return {none.slave, overlapping, onMaster};
    return {};
}

std::string describeEvent(int slave, int index, const RunEvent& e, TimeUnit unit) {
    const std::string u = std::string(" ") + unitLabel(unit);
    // Master work names a pair when second is set, and a new element when only first is set.
    if (e.kind == MasterWork) {
        std::string text = std::string("master: ") + masterWorkName(e) + "\n";
        text += "start " + std::to_string(e.start) + u + ", end " + std::to_string(e.end) + u + ", length " +
                std::to_string(e.end - e.start) + u;
        if (e.second >= 0) text += "\npair (" + std::to_string(e.first) + ", " + std::to_string(e.second) + ")";
        else if (e.first >= 0) text += "\nnew element " + std::to_string(e.first);
        text += "\n" + std::to_string(e.bytes) + " bytes";
        if (e.outcome == ReductionOutcome::Zero) text += ", reduced to zero";
        else if (e.outcome == ReductionOutcome::Nonzero) text += ", new element";
        return text;
    }
    std::string text = "slave " + std::to_string(slave) + ": " + kindName(e.kind) + "\n";
    text += "start " + std::to_string(e.start) + u + ", end " + std::to_string(e.end) + u + ", length " +
            std::to_string(e.end - e.start) + u;
    if (e.kind == ReceivingUpdates) {
        // On a slave's lane, the first updates received (index 0) are the initial basis rather
        // than a new element.
        if (index == 0) text += "\ninitial basis";
        else if (e.first >= 0) text += "\nnew element " + std::to_string(e.first);
    } else if (e.first >= 0 && e.second >= 0) {
        text += "\npair (" + std::to_string(e.first) + ", " + std::to_string(e.second) + ")";
    }
    // Reduction reports its step count; every other slave kind reports the message's bytes.
    if (e.kind == Reducing) text += "\n" + std::to_string(e.steps) + " reduction steps";
    else text += "\n" + std::to_string(e.bytes) + " bytes";
    if (e.outcome == ReductionOutcome::Zero) text += ", reduced to zero";
    else if (e.outcome == ReductionOutcome::Nonzero) text += ", new element";
    return text;
}

} // namespace velmora::chart
