#include "chart/ChartRange.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::chart {

namespace {

// Times stay far inside 64 bits, so that a width times a repeat count or a
// pixel count cannot overflow the wide arithmetic below.
constexpr RunTime kTimeLimit = RunTime{1} << 61;
// Pixel coordinates stay well inside what a painter can take, even far outside the chart.
constexpr std::int64_t kPixelLimit = std::int64_t{1} << 30;
__extension__ typedef __int128 Wide;

std::int64_t saturate(Wide v, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int64_t>(std::clamp<Wide>(v, lo, hi));
}

// A time computed in double, brought back inside the limits first.
RunTime fromDouble(double t) {
    return static_cast<RunTime>(std::clamp(t, -static_cast<double>(kTimeLimit), static_cast<double>(kTimeLimit)));
}

} // namespace

int ChartRange::timeToX(RunTime t, int chartWidth) const {
    const RunTime w = width();
    if (w <= 0) return 0;
    const Wide x = (Wide{t} - start_) * chartWidth / w;
    return static_cast<int>(saturate(x, -kPixelLimit, kPixelLimit));
}

RunTime ChartRange::xToTime(int x, int chartWidth) const {
    if (chartWidth <= 0) return start_;
    const Wide scaled = Wide{x} * width();
    // Floor division, so that pixels left of the chart give earlier times too.
    Wide q = scaled / chartWidth;
    if (scaled % chartWidth != 0 && scaled < 0) --q;
    return static_cast<RunTime>(saturate(Wide{start_} + q, -kTimeLimit, kTimeLimit));
}

void ChartRange::place(RunTime start, RunTime width) {
    // A range that would leave the times keeps its width where it can.
    width = std::clamp<RunTime>(width, 0, kTimeLimit);
    start = std::clamp<RunTime>(start, -kTimeLimit, kTimeLimit - width);
    start_ = start;
    end_ = start + width;
}

void ChartRange::clamp(RunTime wallTime) {
    const RunTime w = width();
    RunTime s = start_;
    if (end_ > wallTime) s = wallTime - w;
    if (s < 0) s = 0;
    place(s, w);
}

void ChartRange::moveTo(RunTime t, RunTime wallTime) {
    place(t, width());
    clamp(wallTime);
}

bool ChartRange::zoomIn(int x, int clientWidth, RunTime wallTime) {
    const RunTime w = width();
    if (w <= 5 || clientWidth <= 0) return false;
    const double s = start_ + (static_cast<double>(x) / clientWidth) * w * 0.5;
    place(fromDouble(s), w / 2);
    clamp(wallTime);
    return true;
}

bool ChartRange::zoomOut(int x, int clientWidth, RunTime wallTime) {
    const RunTime w = width();
    if (w > wallTime || clientWidth <= 0) return false;
    const double s = start_ - (static_cast<double>(x) / clientWidth) * w;
    place(fromDouble(s), static_cast<RunTime>(saturate(Wide{2} * w, 0, kTimeLimit)));
    clamp(wallTime);
    return true;
}

bool ChartRange::zoomBy(double factor, int x, int clientWidth, RunTime wallTime) {
    const RunTime w = width();
    if (clientWidth <= 0 || !(factor > 0) || factor == 1) return false;
    const double wanted = static_cast<double>(w) / factor;
    RunTime next = 0;
    if (factor > 1) {
        if (w <= kMinWidth) return false;
        next = std::clamp<RunTime>(fromDouble(std::floor(wanted)), kMinWidth, w - 1);
    } else {
        const RunTime whole = std::max(wallTime, kMinWidth);
        if (w >= whole) return false;
        next = std::clamp<RunTime>(fromDouble(std::ceil(wanted)), w + 1, whole);
    }
    // The time under the pointer stays under it.
    const double at = static_cast<double>(x) / clientWidth;
    const double anchor = static_cast<double>(start_) + at * static_cast<double>(w);
    place(fromDouble(std::round(anchor - at * static_cast<double>(next))), next);
    clamp(wallTime);
    return true;
}

bool ChartRange::scrollBy(double widths, RunTime wallTime) {
    const RunTime before = start_;
    const double by = std::round(widths * static_cast<double>(width()));
    moveTo(fromDouble(static_cast<double>(start_) + by), wallTime);
    return start_ != before;
}

void ChartRange::zoomTo(RunTime a, RunTime b, RunTime wallTime) {
    RunTime lo = std::min(a, b);
    RunTime hi = std::max(a, b);
    if (hi - lo < kMinWidth) {
        lo = lo + (hi - lo) / 2 - kMinWidth / 2;
        hi = lo + kMinWidth;
    }
    place(lo, hi - lo);
    clamp(wallTime);
}

bool ChartRange::showWhole(RunTime wallTime) {
    if (wallTime <= 0) return false;
    // The narrowest range zooming can leave is 3 wide; the paint divides by the width.
    place(0, std::max(wallTime, kMinWidth));
    return true;
}

bool ChartRange::key(Key k, int repeatCount, RunTime wallTime) {
    const RunTime w = width();
    const RunTime step = static_cast<RunTime>(saturate(Wide{w} * repeatCount / 5, -kTimeLimit, kTimeLimit));
    switch (k) {
    case Key::End: place(wallTime - w, w); break;
    case Key::Home:
        if (showWhole(wallTime)) return true;
        place(0, w);
        break;
    case Key::Left: place(start_ - step, w); break;
    case Key::Right: place(start_ + step, w); break;
    case Key::Other: return false;
    }
    clamp(wallTime);
    return true;
}

} // namespace velmora::chart
