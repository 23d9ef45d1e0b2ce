// ChartLayout: where the parts of the chart go in a client area — the curve
// band with its plot area, the lanes of the slaves and the legend strip —
// from the client size, the number of slaves and the height of one text line.
#pragma once

#include "chart/ChartCanvas.hpp"

namespace velmora::chart {

class ChartLayout {
public:
    // clientWidth x clientHeight pixels, n slaves (n >= 1), legendTextHeight
    // the height of the text "Legend:"; legendExtraHeight the height of the
    // rows a legend wrapped for a narrow window adds to the usual one.
    ChartLayout(int clientWidth, int clientHeight, int n, int legendTextHeight, int legendExtraHeight = 0);

    int legendHeight() const { return legendHeight_; }
    // The legend is drawn only when its usual height is below clientHeight
    // div 5 and, wrapped, it takes at most half of the height.
    bool legendFits() const { return legendFits_; }
    // Area of the lanes (its left is 0).
    const ChartRect& chartRect() const { return chartRect_; }
    // Height given to the curve band: (2 * chart height) div n.
    int bandHeight() const { return bandHeight_; }
    // Lane pitch h and the gap g = h / 7 between lanes.
    int lanePitch() const { return lanePitch_; }
    double laneGap() const { return laneGap_; }
    // The black band behind the curves and the area the curves are scaled to.
    const ChartRect& band() const { return band_; }
    const ChartRect& plot() const { return plot_; }
    // Lane of slave i: from chartRect.top + i*h down to chartRect.top + trunc(i*h + h - g)
    // (left and right are 0 and 0; callers place the events).
    int laneTop(int i) const;
    int laneBottom(int i) const;
    // The legend strip at the bottom (meaningful only when it fits).
    ChartRect legend() const;

private:
    int width_;
    int height_;
    int legendHeight_;
    bool legendFits_;
    ChartRect chartRect_;
    int bandHeight_;
    int lanePitch_;
    double laneGap_;
    ChartRect band_;
    ChartRect plot_;
};

} // namespace velmora::chart
