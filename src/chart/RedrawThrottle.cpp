/*
 * An empty clock falls back to std::time in whole seconds, and the constructor stores the current
 * second, so an unfinished notice in that same second is refused.
 */
#include "chart/RedrawThrottle.hpp"

#include <ctime>

namespace velmora::chart {

RedrawThrottle::RedrawThrottle(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return static_cast<std::int64_t>(std::time(nullptr)); })),
      lastRedraw_(clock_()) {}

bool RedrawThrottle::accept(bool finished) {
    const std::int64_t now = clock_();
    if (!finished && now <= lastRedraw_) return false;
    lastRedraw_ = now;
    return true;
}

} // namespace velmora::chart
