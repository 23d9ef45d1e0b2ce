// SpeedupPlot: the plot of a slave-count study on a ChartCanvas — the
// estimated speedup against the number of slaves (blue), the measured
// speedup of the sweep (green), the ideal speedup that equals the slave
// count (grey, cut at the top of the axis), all on the left axis, and the
// wall time on a second axis (red, right), with ticks, axis titles, a title
// and a key that says in a few words what each line is. Draws any number of
// points, so a study can be shown as its runs come in.
#pragma once

#include "chart/ChartCanvas.hpp"

#include <limits>
#include <string>
#include <vector>

namespace velmora::chart {

struct SpeedupPoint {
    int slaves = 0;
    double estimated = 0; // computing over wall time; not finite when the wall time is 0
    double wallSeconds = 0;
    // n0 * T(n0) / T(n) against the sweep's smallest count n0 (see
    // RunFigures); not a number when unknown, and then not drawn.
    double measured = std::numeric_limits<double>::quiet_NaN();
};

// Fills in every point's measured speedup against the point of the smallest
// slave count (see RunFigures).
std::vector<SpeedupPoint> withMeasuredSpeedups(std::vector<SpeedupPoint> points);

class SpeedupPlot {
public:
    static constexpr ChartColor kEstimated{0, 0, 255};
    static constexpr ChartColor kMeasured{0, 150, 0};
    static constexpr ChartColor kIdeal{128, 128, 128};
    static constexpr ChartColor kWall{255, 0, 0};

    // Points in the order given; points whose figures are not finite are left out.
    SpeedupPlot(const std::vector<SpeedupPoint>& points, std::string title);

    // Draws the whole plot on the canvas. Returns the plot area.
    ChartRect paint(ChartCanvas& canvas) const;

    // The top of each axis: a round number (1, 2 or 5 times a power of ten,
    // or a multiple of such a step) at or above every value shown.
    double slavesMax() const { return xMax_; }
    double speedupMax() const { return yMax_; }
    double wallMax() const { return wallMax_; }
    // The step between ticks for an axis from 0 to `top` with about five ticks.
    static double tickStep(double top);
    // A round number at or above v (v > 0).
    static double niceCeiling(double v);

private:
    std::vector<SpeedupPoint> points_;
    std::string title_;
    double xMax_ = 1;
    double yMax_ = 1;
    double wallMax_ = 1;
};

} // namespace velmora::chart
