#include "chart/ChartRange.hpp"

#include <algorithm>
#include <limits>

namespace velmora::chart {

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
// Pixel coordinates stay well inside what a painter can take, even far outside the chart.
constexpr std::int64_t kPixelLimit = std::int64_t{1} << 30;

int saturate(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<int>(std::clamp(v, lo, hi));
}

} // namespace

int ChartRange::timeToX(int t, int chartWidth) const {
    const std::int64_t w = width();
    if (w <= 0) return 0;
    const std::int64_t x = (std::int64_t{t} - start_) * chartWidth / w;
    return saturate(x, -kPixelLimit, kPixelLimit);
}

void ChartRange::place(std::int64_t start, std::int64_t width) {
    // Times are 32-bit; a range that would leave them keeps its width where it can.
    width = std::clamp<std::int64_t>(width, 0, kIntMax);
    start = std::clamp<std::int64_t>(start, kIntMin, kIntMax - width);
    start_ = static_cast<int>(start);
    end_ = static_cast<int>(start + width);
}

void ChartRange::clamp(int wallTime) {
    const std::int64_t w = width();
    std::int64_t s = start_;
    if (end_ > wallTime) s = std::int64_t{wallTime} - w;
    if (s < 0) s = 0;
    place(s, w);
}

void ChartRange::moveTo(int t, int wallTime) {
    place(t, width());
    clamp(wallTime);
}

bool ChartRange::zoomIn(int x, int clientWidth, int wallTime) {
    const int w = width();
    if (w <= 5 || clientWidth <= 0) return false;
    const double s = start_ + (static_cast<double>(x) / clientWidth) * w * 0.5;
    place(static_cast<std::int64_t>(s), w / 2);
    clamp(wallTime);
    return true;
}

bool ChartRange::zoomOut(int x, int clientWidth, int wallTime) {
    const int w = width();
    if (w > wallTime || clientWidth <= 0) return false;
    const double s = start_ - (static_cast<double>(x) / clientWidth) * w;
    place(static_cast<std::int64_t>(s), 2 * std::int64_t{w});
    clamp(wallTime);
    return true;
}

bool ChartRange::showWhole(int wallTime) {
    if (wallTime <= 0) return false;
    // The narrowest range zooming can leave is 3 wide; the paint divides by the width.
    place(0, std::max(wallTime, 3));
    return true;
}

bool ChartRange::key(Key k, int repeatCount, int wallTime) {
    const std::int64_t w = width();
    const std::int64_t step = w * repeatCount / 5;
    switch (k) {
    case Key::End: place(std::int64_t{wallTime} - w, w); break;
    case Key::Home: place(0, w); break;
    case Key::Left: place(start_ + step, w); break;
    case Key::Right: place(start_ - step, w); break;
    case Key::Other: return false;
    }
    clamp(wallTime);
    return true;
}

} // namespace velmora::chart
