// ChartHitTest: which recorded interval lies under a point of the chart, and
// the lines that describe it (for the window's tool tip). Uses the layout of
// the paint the point was seen on, so it agrees with what is drawn.
#pragma once

#include "chart/ChartLayout.hpp"
#include "chart/ChartRange.hpp"
#include "chart/ChartSource.hpp"

#include <string>

namespace velmora::chart {

struct ChartHit {
    int slave = -1;
    int index = -1;
    // On the master's lane (slave is then -1).
    bool master = false;
    bool found() const { return (slave >= 0 || master) && index >= 0; }
};

// The interval drawn at client point (x, y): the lane under y, then the
// event whose rectangle covers column x (the first of several that share the
// column). Nothing in the gaps between lanes, in the band or the legend, or
// where the lane is empty.
ChartHit eventAt(const ChartSource& run, const ChartRange& range, const ChartLayout& layout, int x, int y);

// "slave 3: reducing" (or "master: handing out a pair"), the start, end and
// length in the run's unit, the pair, and the steps and outcome or the
// message's bytes; one line each. A slave of -1 is the master.
std::string describeEvent(int slave, int index, const RunEvent& e, TimeUnit unit);

} // namespace velmora::chart
