/*
 * Keeps a slave's events in append order and finds indices by time. append notes whether starts
 * and ends stay non-decreasing; while they do, the searches bisect, and otherwise they scan
 * linearly.
 */
#include "simulation/Timeline.hpp"

#include <algorithm>

namespace velmora {

void SlaveTimeline::append(const RunEvent& e) {
    if (!events_.empty()) {
        const RunEvent& last = events_.back();
        // Each event is compared only with the one before it, so a single step backwards clears
        // the flag for good.
        if (e.start < last.start || e.end < last.end) monotone_ = false;
    }
    events_.push_back(e);
}

int SlaveTimeline::firstEndingAtOrAfter(int t) const {
    if (monotone_) {
        auto it = std::lower_bound(events_.begin(), events_.end(), t,
                                   [](const RunEvent& e, int v) { return e.end < v; });
        return static_cast<int>(it - events_.begin());
    }
    for (int i = 0; i < size(); ++i)
        if (at(i).end >= t) return i;
    return size();
}

int SlaveTimeline::lastStartingAtOrBefore(int t) const {
    if (monotone_) {
        auto it = std::upper_bound(events_.begin(), events_.end(), t,
                                   [](int v, const RunEvent& e) { return v < e.start; });
        // upper_bound gives the first event starting after t, so one before it is the last at or
        // before t; the result is -1 when every start is later.
        return static_cast<int>(it - events_.begin()) - 1;
    }
    for (int i = size() - 1; i >= 0; --i)
        if (at(i).start <= t) return i;
    return -1;
}

} // namespace velmora
