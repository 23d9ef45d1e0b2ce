// ChartRange: the range of run time the chart shows, [start, end] in the
// run's time unit, and every way it moves — zoom by double clicks, by the
// wheel, + and - and a dragged band, the keys, following a run, and clamping
// to the run's wall time. Also maps times to pixels and back. Plain
// arithmetic, no window.
//
// The width starts at 80 and changes only by zooming; it never falls below 3.
#pragma once

#include "run/RunRecord.hpp"

#include <cstdint>

namespace velmora::chart {

class ChartRange {
public:
    enum class Key { End, Home, Left, Right, Other };
    // The narrowest range: the paint divides by the width.
    static constexpr RunTime kMinWidth = 3;

    RunTime start() const { return start_; }
    RunTime end() const { return end_; }
    RunTime width() const { return end_ - start_; }
    // Sets the range as given (tests and restoring a view); assumes end - start >= 3.
    void set(RunTime start, RunTime end) {
        start_ = start;
        end_ = end;
    }

    // x of time t in a chart `chartWidth` pixels wide: (t - start) * chartWidth
    // div width, with wide intermediates; saturated far outside the chart.
    int timeToX(RunTime t, int chartWidth) const;
    // The time at x of a chart `chartWidth` pixels wide: the inverse of
    // timeToX, rounded toward earlier times.
    RunTime xToTime(int x, int chartWidth) const;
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
    // Zooms in (factor > 1) or out (factor < 1) keeping the time under client
    // x where it is, as the wheel and + and - do. The width changes by at
    // least 1, never falls below kMinWidth and, zooming out, never grows past
    // the whole run (at least kMinWidth). Refused (false, nothing changes) at
    // those limits.
    bool zoomBy(double factor, int x, int clientWidth, RunTime wallTime);
    // Moves the range by `widths` times its width (negative: toward earlier
    // times), then clamps: the wheel's sideways scroll. False when nothing moved.
    bool scrollBy(double widths, RunTime wallTime);
    // Shows [a, b] (either order), widened around its middle to kMinWidth,
    // then clamped: the band dragged across the chart.
    void zoomTo(RunTime a, RunTime b, RunTime wallTime);
    // Shows the whole run, [0, wallTime] (at least 3 wide). Refused (false,
    // nothing changes) before anything was recorded (wallTime <= 0).
    bool showWhole(RunTime wallTime);
    // Whether the run goes on before the range and after it.
    bool moreBefore() const { return start_ > 0; }
    bool moreAfter(RunTime wallTime) const { return end_ < wallTime; }
    // End shows the end of the run and Home the whole run (before anything
    // was recorded, its start); Left moves to earlier times and Right to
    // later ones, by a fifth of the width per repeat. False for any other
    // key: nothing changes.
    bool key(Key k, int repeatCount, RunTime wallTime);

private:
    // Sets [start, start + width], saturating at the limits of the range's times.
    void place(RunTime start, RunTime width);

    RunTime start_ = 0;
    RunTime end_ = 80;
};

} // namespace velmora::chart
