/*
 * For each timeline of the record, visits only the events that overlap [from, to] and clips each
 * one to the range. Clipped Reducing time goes to computing, and every other kind goes to
 * communication. A Reducing event adds a pair when its end lies in the range. Whatever part of the
 * range remains is idle time.
 */
#include "output/SlaveStatistics.hpp"

#include <algorithm>
#include <limits>

namespace velmora {

std::vector<SlaveFigures> slaveStatistics(const RunRecord& record, RunTime from, RunTime to) {
    std::vector<SlaveFigures> out;
    const RunTime length = std::max<RunTime>(0, to - from);
    for (int s = 0; s < record.timelineCount(); ++s) {
        const SlaveTimeline& t = record.timeline(s);
        SlaveFigures f;
        f.slave = s;
        // Only the events that overlap the range are visited.
        const int first = std::max(1, t.firstEndingAtOrAfter(from));
        const int last = t.lastStartingAtOrBefore(to);
        for (int i = first; i <= last; ++i) {
            const RunEvent& e = t.at(i);
            // Example: for the range [10, 20], a Reducing event [5, 15] overlaps by min(15, 20) −
            // max(5, 10) = 5, and it counts as a pair because 15 lies in the range.
            const RunTime overlap = std::max<RunTime>(0, std::min(e.end, to) - std::max(e.start, from));
            if (e.kind == Reducing) {
                f.computing += overlap;
                if (e.end >= from && e.end <= to) ++f.pairs;
            } else {
                f.communication += overlap;
            }
        }
        f.idle = length - f.computing - f.communication;
        // A range with from ≥ to has length 0, which gives NaN rather than a division by zero.
        f.busyShare = length > 0 ? static_cast<double>(f.computing + f.communication) / static_cast<double>(length)
                                 : std::numeric_limits<double>::quiet_NaN();
        out.push_back(f);
    }
    return out;
}

} // namespace velmora
