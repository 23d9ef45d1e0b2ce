/*
 * Draws a speedup chart for a series of runs: estimated and measured speedup against slave count
 * on the left scale, and wall time on its own right-hand scale, over a grid. withMeasuredSpeedups
 * fills in each point's measured speedup from one reference run before the points reach the plot.
 * The constructor drops points without a finite estimate or wall time and fixes the three axis
 * maxima. paint then lays out the plot rectangle from the font height and draws the grid and
 * ticks, titles, ideal line, series, key and note in that order.
 */
#include "chart/SpeedupPlot.hpp"

#include "run/RunFigures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::chart {

namespace {

constexpr ChartColor kBlack{0, 0, 0};
constexpr ChartColor kGrid{225, 225, 225};
constexpr ChartColor kWhite{255, 255, 255};

std::string tickText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

// referenceIndex chooses the reference run from the slave counts; a negative index means none, and
// the points come back unchanged. Otherwise each point's measured speedup is computed from the
// reference's slave count and wall seconds and its own wall seconds.
std::vector<SpeedupPoint> withMeasuredSpeedups(std::vector<SpeedupPoint> points) {
    std::vector<int> counts;
    for (const SpeedupPoint& p : points) counts.push_back(p.slaves);
    const int k = referenceIndex(counts);
    if (k < 0) return points;
    const SpeedupPoint reference = points[static_cast<std::size_t>(k)];
    for (SpeedupPoint& p : points) p.measured = measuredSpeedup(reference.slaves, reference.wallSeconds, p.wallSeconds);
    return points;
}

// Picks the smallest of 1, 2, 5 or 10 times a power of ten that covers a fifth of top. For top =
// 37: raw 7.4, power 1, so 1, 2 and 5 fall short and the step is 10. The 1e-9 slack keeps a raw
// value a rounding error above 2 from jumping to 5.
double SpeedupPlot::tickStep(double top) {
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    return 10 * power;
}

// Rounds v up to a whole number of ticks. For 37, step 10 gives 40. For 10, step 2 gives exactly 5
// steps, and the 1e-12 shrink keeps it at 10 instead of 12.
double SpeedupPlot::niceCeiling(double v) {
    const double step = tickStep(v);
    return std::ceil(v / step * (1 - 1e-12)) * step;
}

SpeedupPlot::SpeedupPlot(const std::vector<SpeedupPoint>& points, std::string title) : title_(std::move(title)) {
    double x = 1, y = 0, w = 0;
    for (const SpeedupPoint& p : points) {
        // A point with a non-finite measured speedup is still kept; it only stays out of the
        // speedup maximum and the measured series.
        if (!std::isfinite(p.estimated) || !std::isfinite(p.wallSeconds)) continue;
        points_.push_back(p);
        x = std::max(x, static_cast<double>(p.slaves));
        y = std::max(y, p.estimated);
        if (std::isfinite(p.measured)) y = std::max(y, p.measured);
        w = std::max(w, p.wallSeconds);
    }
    // The slave axis starts at 0 so the ideal line leaves the origin; an
    // axis always shows 1 at least. The speedup axis holds both measured
    // lines, so neither leaves the frame; the ideal one is cut at its top.
    xMax_ = niceCeiling(x);
    yMax_ = niceCeiling(std::max(1.0, y * 1.1));
    // With no positive wall time the scale is 1, so yOf never divides by zero.
    wallMax_ = w > 0 ? niceCeiling(w * 1.1) : 1;
}

ChartRect SpeedupPlot::paint(ChartCanvas& c) const {
    const int w = c.width();
    const int h = c.height();
    const int th = c.textExtent("0").height;
    // Title, key and its note, then the axis titles above the frame.
    const int top = 4 * th + 26;
    // The right and bottom edges are kept past the left and top ones, so the plot never has zero
    // width or height on a tiny canvas. With a 16-pixel font, the top is 4 * 16 + 26 = 90.
    const ChartRect p{80, top, std::max(81, w - 90), std::max(top + 1, h - 2 * th - 30)};
    c.fillRect({0, 0, w, h}, kWhite);

    const auto xOf = [&](double slaves) {
        return p.left + static_cast<int>(std::lround(slaves / xMax_ * (p.right - p.left)));
    };
    // Takes the scale's top as an argument, so the speedup and wall-time values share one frame
    // with separate scales.
    const auto yOf = [&](double v, double top) {
        return p.bottom - static_cast<int>(std::lround(v / top * (p.bottom - p.top)));
    };

    // Grid and ticks: slaves below, speedup on the left, wall time on the right.
    c.selectPen(kGrid, 1);
    // Slave ticks are at least 1 apart: for xMax_ = 1 the step would be 0.2, so the ticks become 0
    // and 1.
    const double xs = std::max(1.0, tickStep(xMax_));
    // The slack keeps the tick at exactly the maximum even after repeated additions round slightly
    // past it.
    for (double v = 0; v <= xMax_ * (1 + 1e-9); v += xs) {
        const int x = xOf(v);
        c.line({x, p.top}, {x, p.bottom});
        const std::string t = tickText(v);
        c.text({x - c.textExtent(t).width / 2, p.bottom + 6}, t);
    }
    const double ys = tickStep(yMax_);
    for (double v = 0; v <= yMax_ * (1 + 1e-9); v += ys) {
        const int y = yOf(v, yMax_);
        c.line({p.left, y}, {p.right, y});
        const std::string t = tickText(v);
        c.text({p.left - 8 - c.textExtent(t).width, y - th / 2}, t);
    }
    const double ws = tickStep(wallMax_);
    c.selectPen(kWall, 1);
    for (double v = 0; v <= wallMax_ * (1 + 1e-9); v += ws) {
        const int y = yOf(v, wallMax_);
        c.line({p.right, y}, {p.right + 5, y});
        c.text({p.right + 8, y - th / 2}, tickText(v));
    }
    c.frameRect({p.left, p.top, p.right + 1, p.bottom + 1}, kBlack);

    // Titles.
    c.text({(w - c.textExtent(title_).width) / 2, 6}, title_);
    const std::string xTitle = "slaves";
    c.text({(p.left + p.right - c.textExtent(xTitle).width) / 2, p.bottom + th + 14}, xTitle);
    const std::string yTitle = "speedup";
    c.text({std::max(0, p.left - c.textExtent(yTitle).width / 2), p.top - th - 8}, yTitle);
    const std::string wTitle = "wall time (s)";
    // The min keeps the wall-time title from running past the canvas's right edge.
    c.text({std::min(w - c.textExtent(wTitle).width, p.right - c.textExtent(wTitle).width / 2), p.top - th - 8},
           wTitle);

    // The ideal speedup equals the slave count; it leaves the plot at its top.
    const double idealEnd = std::min(xMax_, yMax_);
    c.selectPen(kIdeal, 1);
    c.line({xOf(0), yOf(0, yMax_)}, {xOf(idealEnd), yOf(idealEnd, yMax_)});

    // The two series, joined in the order of the slave counts.
    std::vector<SpeedupPoint> sorted = points_;
    // Stable, so runs with equal slave counts stay in their input order along each line.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SpeedupPoint& a, const SpeedupPoint& b) { return a.slaves < b.slaves; });
    std::vector<ChartPoint> speedup, wall, measured;
    for (const SpeedupPoint& s : sorted) {
        speedup.push_back({xOf(s.slaves), yOf(s.estimated, yMax_)});
        wall.push_back({xOf(s.slaves), yOf(s.wallSeconds, wallMax_)});
        if (std::isfinite(s.measured)) measured.push_back({xOf(s.slaves), yOf(s.measured, yMax_)});
    }
    c.selectPen(kWall, 2);
    // Lines need two points; a single run shows only its 7-pixel marker.
    if (wall.size() > 1) c.polyline(wall);
    for (const ChartPoint& q : wall) c.fillRect({q.x - 3, q.y - 3, q.x + 4, q.y + 4}, kWall);
    c.selectPen(kEstimated, 2);
    if (speedup.size() > 1) c.polyline(speedup);
    for (const ChartPoint& q : speedup) c.fillRect({q.x - 3, q.y - 3, q.x + 4, q.y + 4}, kEstimated);
    c.selectPen(kMeasured, 2);
    if (measured.size() > 1) c.polyline(measured);
    for (const ChartPoint& q : measured) c.fillRect({q.x - 3, q.y - 3, q.x + 4, q.y + 4}, kMeasured);

    // Key, in one row under the title.
    int x = p.left;
    const int y = th + 12;
    const auto key = [&](ChartColor color, int penWidth, const std::string& text) {
        c.selectPen(color, penWidth);
        c.line({x, y + th / 2}, {x + 30, y + th / 2});
        c.text({x + 36, y}, text);
        // Each entry takes a 30-pixel sample line, a 6-pixel gap and its text, then 20 pixels
        // before the next entry.
        x += 36 + c.textExtent(text).width + 20;
    };
    key(kEstimated, 2, "estimated speedup");
    key(kMeasured, 2, "measured speedup");
    key(kIdeal, 1, "ideal (= slaves)");
    key(kWall, 2, "wall time");
    // What each speedup is, in a few words.
    const std::string note =
        "estimated: computing time / wall time;  measured: n0 \u00b7 T(n0) / T(n), n0 the fewest slaves";
    c.text({p.left, y + th + 4}, note);
    c.selectDefaultPen();
    // Grid and axes are still drawn when every point was filtered out; only this notice marks the
    // empty plot.
    if (points_.empty()) {
        const std::string none = "no runs yet";
        c.text({(p.left + p.right - c.textExtent(none).width) / 2, (p.top + p.bottom - th) / 2}, none);
    }
    return p;
}

} // namespace velmora::chart
