// ChartRange: the range of run time the chart shows, [start, end] in the
// run's time unit, and every way it moves — zoom by double clicks, the keys,
// following a run, and clamping to the run's wall time. Also maps times to
// pixels. Plain arithmetic, no window.
//
// The width starts at 80 and changes only by zooming: halved while above 5,
// doubled while at most the wall time, so it never falls below 3.
#pragma once

#include "run/RunRecord.hpp"

#include <cstdint>

namespace velmora::chart {

class ChartRange {
public:
    enum class Key { End, Home, Left, Right, Other };

    RunTime start() const { return start_; }
    RunTime end() const { return end_; }
    RunTime width() const { return end_ - start_; }
    // Sets the range as given (tests and restoring a view); assumes end - start >= 3.
    void set(RunTime start, RunTime end) { start_ = start; end_ = end; }

    // x of time t in a chart `chartWidth` pixels wide: (t - start) * chartWidth
    // div width, with wide intermediates; saturated far outside the chart.
    int timeToX(RunTime t, int chartWidth) const;
    // start <= t <= end.
    bool contains(RunTime t) const { return start_ <= t && t <= end_; }

    // Moves the range left so that it ends at no later than `wallTime`, then
    // right so that it starts at no earlier than 0; the second move wins.
    void clamp(RunTime wallTime);
    // Moves the range to start at t (width kept), then clamps.
    void moveTo(RunTime t, RunTime wallTime);
    // Moves the range to end at the run's current end (width kept).
    void follow(RunTime wallTime) { moveTo(wallTime - width(), wallTime); }

    // Halves the width around client x of a client area `clientWidth` wide.
    // Refused (false, nothing changes) when the width is 5 or less.
    bool zoomIn(int x, int clientWidth, RunTime wallTime);
    // Doubles the width around client x. Refused when the width exceeds the wall time.
    bool zoomOut(int x, int clientWidth, RunTime wallTime);
    // Shows the whole run, [0, wallTime] (at least 3 wide). Refused (false,
    // nothing changes) before anything was recorded (wallTime <= 0).
    bool showWhole(RunTime wallTime);
    // Whether the run goes on before the range and after it.
    bool moreBefore() const { return start_ > 0; }
    bool moreAfter(RunTime wallTime) const { return end_ < wallTime; }
    // End, Home, Left (later times) and Right (earlier times), moving by a
    // fifth of the width per repeat. False for any other key: nothing changes.
    bool key(Key k, int repeatCount, RunTime wallTime);

private:
    // Sets [start, start + width], saturating at the limits of the range's times.
    void place(RunTime start, RunTime width);

    RunTime start_ = 0;
    RunTime end_ = 80;
};

} // namespace velmora::chart
