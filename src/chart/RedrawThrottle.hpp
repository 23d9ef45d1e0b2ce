// RedrawThrottle: lets a running chart repaint at most once per calendar
// second; the run's final notice always passes. The clock is injected so the
// rule can be tested.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora::chart {

class RedrawThrottle {
public:
    using Clock = std::function<std::int64_t()>;

    // Reads the clock once: a notice within the same second is held back.
    // Default clock: the calendar time in whole seconds.
    explicit RedrawThrottle(Clock clock = {});

    // True when a notice should repaint: the run has ended, or the second has
    // changed since the last accepted notice. Accepting remembers the second.
    bool accept(bool finished);
    std::int64_t lastRedraw() const { return lastRedraw_; }

private:
    Clock clock_;
    std::int64_t lastRedraw_;
};

} // namespace velmora::chart
