/*
 * Splits the client area, top to bottom, into the curve band, the slaves' lanes and, when it fits,
 * the legend strip. The band takes 2/n of the height left above the legend, and the lanes share
 * the rest equally. Sizes are whole pixels, so the division can leave unused rows below the last
 * lane.
 */
#include "chart/ChartLayout.hpp"

namespace velmora::chart {

ChartLayout::ChartLayout(int clientWidth, int clientHeight, int n, int legendTextHeight, int legendExtraHeight)
    : width_(clientWidth), height_(clientHeight) {
    const int usual = 3 * legendTextHeight + 26;
    legendHeight_ = usual + legendExtraHeight;
    // The usual legend must take less than a fifth of the height, and the wrapped one at most
    // half.
    legendFits_ = usual < clientHeight / 5 && legendHeight_ <= clientHeight / 2;
    chartRect_ = {0, 0, clientWidth, clientHeight};
    if (legendFits_) chartRect_.bottom -= legendHeight_;
    const int h1 = chartRect_.bottom - chartRect_.top;
    // With the 64-bit product, h1 700 and n 7 give a band of 200. The lanes then get (500) / 7 =
    // 71 pixels each, with a gap of about 10.14.
    bandHeight_ = static_cast<int>(2LL * h1 / n);
    chartRect_.top += bandHeight_;
    lanePitch_ = (chartRect_.bottom - chartRect_.top) / n;
    laneGap_ = lanePitch_ * 0.14285714285714285;
    // The band stops one gap above the first lane. The plot is inset by a further gap at each end,
    // so in the example the band covers 0..189 and the plot covers 10..178.
    band_ = {0, 0, clientWidth, static_cast<int>(bandHeight_ - laneGap_)};
    plot_ = {0, static_cast<int>(laneGap_), clientWidth, static_cast<int>(band_.bottom - laneGap_)};
}

int ChartLayout::laneTop(int i) const { return chartRect_.top + i * lanePitch_; }

int ChartLayout::laneBottom(int i) const {
    return chartRect_.top + static_cast<int>(static_cast<double>(i) * lanePitch_ + lanePitch_ - laneGap_);
}

ChartRect ChartLayout::legend() const { return {0, height_ - legendHeight_, width_, height_}; }

} // namespace velmora::chart
