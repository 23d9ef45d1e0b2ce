/*
 * Pins ChartLayout's exact pixel geometry. It covers how the window height is split into band,
 * lanes and legend for ten slaves, the height at which the legend is dropped, and the degenerate
 * sizes for one or two slaves.
 */
#include "chart/ChartLayout.hpp"

#include <gtest/gtest.h>

using velmora::chart::ChartLayout;
using velmora::chart::ChartRect;

namespace {

constexpr int kTextHeight = 13; // legend height 3 * 13 + 26 = 65
constexpr int kLegend = 3 * kTextHeight + 26;

// The window is 565 rows high, 500 for the chart plus the 65 of the legend. The ten lanes share
// the 400 rows between the band's 100 and the chart bottom at 500, 40 rows each.
TEST(ChartLayout, TenSlavesWithAChartHeightOf500) {
    const ChartLayout l(800, 500 + kLegend, 10, kTextHeight);
    ASSERT_TRUE(l.legendFits());
    EXPECT_EQ(l.legendHeight(), 65);
    EXPECT_EQ(l.bandHeight(), 100);
    EXPECT_EQ(l.band(), (ChartRect{0, 0, 800, 94})); // rows 0..93
    EXPECT_EQ(l.plot().top, 5);
    EXPECT_EQ(l.plot().bottom, 88);
    EXPECT_EQ(l.chartRect(), (ChartRect{0, 100, 800, 500}));
    EXPECT_EQ(l.lanePitch(), 40);
    EXPECT_DOUBLE_EQ(l.laneGap(), 40.0 / 7.0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(l.laneTop(i), 100 + 40 * i);
        EXPECT_EQ(l.laneBottom(i), 134 + 40 * i); // last row 133 + 40i
    }
    EXPECT_EQ(l.legend(), (ChartRect{0, 500, 800, 565}));
}

// The legend is dropped at 329 rows and kept at 330. Once it fits, the chart ends 65 rows higher:
// 330 gives 265 and 1000 gives 935.
TEST(ChartLayout, LegendOnlyWhenItIsBelowAFifthOfTheHeight) {
    struct Case {
        int height;
        bool fits;
        int chartBottom;
    };
    const Case cases[] = {{325, false, 325}, {329, false, 329}, {330, true, 265}, {1000, true, 935}};
    for (const Case& c : cases) {
        const ChartLayout l(640, c.height, 4, kTextHeight);
        EXPECT_EQ(l.legendFits(), c.fits) << c.height;
        EXPECT_EQ(l.chartRect().bottom, c.chartBottom) << c.height;
    }
}

// The band takes all 500 rows, which leaves a lane pitch of 0, so each lane's top equals its
// bottom.
TEST(ChartLayout, TwoSlavesLeaveTheLanesNoHeight) {
    const ChartLayout l(600, 500 + kLegend, 2, kTextHeight);
    EXPECT_EQ(l.bandHeight(), 500);
    EXPECT_EQ(l.lanePitch(), 0);
    EXPECT_EQ(l.band().bottom, 500);
    EXPECT_EQ(l.laneTop(1), l.laneBottom(1));
}

// The band is 1000 rows, more than the 500-row chart, so the only lane comes out with its bottom
// above its top.
TEST(ChartLayout, OneSlaveMakesTheBandTallerThanTheChart) {
    const ChartLayout l(600, 500 + kLegend, 1, kTextHeight);
    EXPECT_EQ(l.bandHeight(), 1000);
    EXPECT_GT(l.band().bottom, 500);
    EXPECT_LT(l.laneBottom(0), l.laneTop(0)); // an empty lane
}

} // namespace
