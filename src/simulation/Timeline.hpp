// Records of the simulated run: intervals on a slave's timeline and queue
// samples of the master. Times are whole milliseconds from the run's start.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

enum RunEventKind : std::int32_t {
    Reducing = 1,
    ReceivingData = 3,
    SendingResults = 4,
    ReceivingUpdates = 5,
    QueueLength = 6,
};

struct RunEvent {
    std::int32_t start;
    std::int32_t end;
    std::int32_t kind;
};

struct MasterEvent {
    std::int32_t time;
    std::int32_t queueLength;
    std::int32_t kind;   // always QueueLength
};

class SlaveTimeline {
public:
    void append(const RunEvent& e);
    int size() const { return static_cast<int>(events_.size()); }
    const RunEvent& at(int i) const { return events_[static_cast<std::size_t>(i)]; }
    const std::vector<RunEvent>& events() const { return events_; }
    // End of the last event (0 when empty).
    int lastEnd() const { return events_.empty() ? 0 : events_.back().end; }

    // Smallest index whose event ends at or after t; size() if none.
    int firstEndingAtOrAfter(int t) const;
    // Greatest index whose event starts at or before t; -1 if none.
    int lastStartingAtOrBefore(int t) const;

private:
    std::vector<RunEvent> events_;
    // True while starts and ends never decrease along the timeline (always,
    // unless seconds per byte is negative): the searches may then bisect.
    bool monotone_ = true;
};

} // namespace velmora
