#include "chart/ChartRange.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using velmora::chart::ChartRange;
using Key = ChartRange::Key;

namespace {

ChartRange rangeOf(int s, int e) {
    ChartRange r;
    r.set(s, e);
    return r;
}

TEST(ChartRange, StartsAtZeroToEighty) {
    ChartRange r;
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.end(), 80);
}

TEST(ChartRange, ZoomInHalvesAroundThePointerUntilWidthFive) {
    ChartRange r;
    const std::vector<std::pair<int, int>> expected = {{20, 60}, {30, 50}, {35, 45}, {37, 42}};
    for (const auto& [s, e] : expected) {
        ASSERT_TRUE(r.zoomIn(500, 1000, 1000));
        EXPECT_EQ(r.start(), s);
        EXPECT_EQ(r.end(), e);
    }
    EXPECT_FALSE(r.zoomIn(500, 1000, 1000));
    EXPECT_EQ(r.width(), 5);
    EXPECT_EQ(r.start(), 37);
}

TEST(ChartRange, ZoomOutDoublesAndIsClampedOrRefused) {
    struct Case {
        int wall;
        bool done;
        int start;
        int end;
    };
    const Case cases[] = {
        {70, true, 30, 70}, {1000, true, 30, 70}, {60, true, 20, 60}, {19, false, 30, 50}, // the width exceeds the run
    };
    for (const Case& c : cases) {
        ChartRange r = rangeOf(30, 50);
        EXPECT_EQ(r.zoomOut(0, 1000, c.wall), c.done) << c.wall;
        EXPECT_EQ(r.start(), c.start) << c.wall;
        EXPECT_EQ(r.end(), c.end) << c.wall;
    }
}

TEST(ChartRange, BeforeTheRunEverythingStaysAtZero) {
    ChartRange r;
    EXPECT_FALSE(r.zoomOut(500, 1000, 0));
    ASSERT_TRUE(r.zoomIn(900, 1000, 0));
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.end(), 40);
    for (Key k : {Key::End, Key::Home, Key::Left, Key::Right}) {
        EXPECT_TRUE(r.key(k, 3, 0));
        EXPECT_EQ(r.start(), 0);
        EXPECT_EQ(r.end(), 40);
    }
}

TEST(ChartRange, KeysMoveTheRangeTheirOwnWay) {
    struct Case {
        int start;
        int end;
        Key key;
        int repeat;
        int newStart;
        int newEnd;
    };
    const int wall = 1000;
    const Case cases[] = {
        {300, 340, Key::End, 1, 960, 1000},    {300, 340, Key::Home, 1, 0, 1000}, // Home shows the whole run
        {100, 150, Key::Left, 1, 90, 140},                                        // Left shows earlier times
        {100, 150, Key::Right, 2, 120, 170},   // Right shows later times, a fifth per repeat
        {950, 1000, Key::Right, 1, 950, 1000}, // already at the end
        {950, 1000, Key::Left, 1, 940, 990},   {5, 55, Key::Left, 1, 0, 50}, // clamped at the start
    };
    for (const Case& c : cases) {
        ChartRange r = rangeOf(c.start, c.end);
        EXPECT_TRUE(r.key(c.key, c.repeat, wall));
        EXPECT_EQ(r.start(), c.newStart) << c.start << " " << static_cast<int>(c.key);
        EXPECT_EQ(r.end(), c.newEnd);
    }
    ChartRange r = rangeOf(100, 150);
    EXPECT_FALSE(r.key(Key::Other, 1, wall));
    EXPECT_EQ(r.start(), 100);
}

TEST(ChartRange, HomeShowsTheWholeRunAndEndItsEndWithTheWidthKept) {
    ChartRange r = rangeOf(400, 460);
    r.key(Key::End, 1, 5000);
    EXPECT_EQ(r.start(), 4940);
    EXPECT_EQ(r.end(), 5000);
    r.key(Key::Home, 1, 5000);
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.end(), 5000);
}

TEST(ChartRange, FollowEndsAtTheRunOrShowsItsStart) {
    struct Case {
        int wall;
        int start;
        int end;
    };
    for (const Case& c : {Case{500, 420, 500}, Case{30, 0, 80}, Case{80, 0, 80}}) {
        ChartRange r = rangeOf(100, 180);
        r.follow(c.wall);
        EXPECT_EQ(r.start(), c.start) << c.wall;
        EXPECT_EQ(r.end(), c.end) << c.wall;
    }
}

TEST(ChartRange, TimeToXUsesWideIntermediates) {
    struct Case {
        int start;
        int end;
        int t;
        int cw;
        int x;
    };
    const Case cases[] = {
        {0, 80, 40, 1000, 500},
        {0, 80, -8, 1000, -100},
        {20, 60, 20, 1000, 0},
        {0, 1000000, 1000000, 4000, 4000}, // 4e9 in between: beyond 32 bits
        {0, 2000000000, 1500000000, 3000, 2250},
        {-1000000000, 1000000000, 1000000000, 1000, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(rangeOf(c.start, c.end).timeToX(c.t, c.cw), c.x) << c.t;
    // Far outside a tiny range the result saturates instead of wrapping.
    const ChartRange tiny = rangeOf(0, 3);
    EXPECT_GT(tiny.timeToX(std::numeric_limits<int>::max(), 5000), 1000000);
    EXPECT_LT(tiny.timeToX(std::numeric_limits<int>::min(), 5000), -1000000);
}

TEST(ChartRange, ZoomOutBeyondThirtyTwoBitsAndNearTheTimeLimitKeepsTimesValid) {
    // Times past 2^31 are ordinary: the width doubles exactly.
    ChartRange r = rangeOf(0, 2000000000);
    EXPECT_TRUE(r.zoomOut(0, 1000, std::numeric_limits<std::int64_t>::max() / 2));
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.end(), 4000000000);
    // Near the largest time the width saturates rather than wraps, and a range
    // wider than the run starts at 0.
    const velmora::RunTime huge = velmora::RunTime{1} << 61;
    ChartRange h;
    h.set(0, huge - 8);
    EXPECT_TRUE(h.zoomOut(0, 1000, huge));
    EXPECT_EQ(h.start(), 0);
    EXPECT_EQ(h.end(), huge);
    EXPECT_EQ(h.timeToX(huge, 1000), 1000);
}

TEST(ChartRange, WholeRunShowsZeroToTheWallTimeAndTellsWhereMoreIs) {
    struct Case {
        int start;
        int end;
        int wall;
        bool done;
        int newEnd;
    };
    const Case cases[] = {
        {30, 50, 1234, true, 1234}, // zoomed in: widens to the whole run
        {0, 80, 60, true, 60},      // wider than the run: narrows to it
        {0, 80, 2, true, 3},        // never narrower than 3
        {0, 80, 0, false, 80},      // nothing recorded yet: unchanged
    };
    for (const Case& c : cases) {
        ChartRange r = rangeOf(c.start, c.end);
        EXPECT_EQ(r.showWhole(c.wall), c.done) << c.wall;
        EXPECT_EQ(r.start(), c.done ? 0 : c.start) << c.wall;
        EXPECT_EQ(r.end(), c.newEnd) << c.wall;
        if (c.done) {
            EXPECT_FALSE(r.moreBefore());
            EXPECT_FALSE(r.moreAfter(c.wall));
        }
    }
    const ChartRange middle = rangeOf(100, 180);
    EXPECT_TRUE(middle.moreBefore());
    EXPECT_TRUE(middle.moreAfter(181));
    EXPECT_FALSE(middle.moreAfter(180));
}

TEST(ChartRange, ZoomByKeepsTheTimeUnderThePointer) {
    struct Case {
        int start;
        int end;
        double factor;
        int x;
        int wall;
        bool done;
        int newStart;
        int newEnd;
    };
    const Case cases[] = {
        {0, 80, 2, 500, 1000, true, 20, 60},         // in, around the middle
        {0, 80, 2, 0, 1000, true, 0, 40},            // around the left edge
        {0, 80, 2, 1000, 1000, true, 40, 80},        // around the right edge
        {100, 200, 1.25, 250, 1000, true, 105, 185}, // one wheel step in
        {100, 200, 0.5, 750, 1000, true, 25, 225},   // out
        {100, 200, 0.1, 500, 300, true, 0, 300},     // out no further than the whole run
        {900, 1000, 0.5, 1000, 1000, true, 800, 1000},
        {0, 4, 1.01, 500, 1000, true, 1, 4}, // a small step still moves, down to 3
        {0, 3, 0.99, 500, 1000, true, 0, 4},
        {10, 13, 2, 500, 1000, false, 10, 13},  // in no further than 3
        {0, 300, 0.5, 500, 300, false, 0, 300}, // the whole run is shown already
        {0, 80, 0.5, 500, 0, false, 0, 80},     // nothing recorded yet
        {0, 80, 1, 500, 1000, false, 0, 80},
    };
    for (const Case& c : cases) {
        ChartRange r = rangeOf(c.start, c.end);
        EXPECT_EQ(r.zoomBy(c.factor, c.x, 1000, c.wall), c.done) << c.start << " " << c.factor;
        EXPECT_EQ(r.start(), c.newStart) << c.start << " " << c.factor;
        EXPECT_EQ(r.end(), c.newEnd) << c.start << " " << c.factor;
    }
    // Before the run, zooming in still works and stays at the start.
    ChartRange r;
    EXPECT_TRUE(r.zoomBy(2, 900, 1000, 0));
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.end(), 40);
}

TEST(ChartRange, ScrollByMovesByPartsOfTheWidthInsideTheRun) {
    struct Case {
        int start;
        int end;
        double widths;
        bool done;
        int newStart;
    };
    const Case cases[] = {
        {100, 200, 0.1, true, 110},   {100, 200, -0.25, true, 75}, {100, 200, -3, true, 0}, // stops at the start
        {900, 1000, 0.1, false, 900},                                                       // already at the end
        {0, 100, -0.1, false, 0},
    };
    for (const Case& c : cases) {
        ChartRange r = rangeOf(c.start, c.end);
        EXPECT_EQ(r.scrollBy(c.widths, 1000), c.done) << c.start << " " << c.widths;
        EXPECT_EQ(r.start(), c.newStart) << c.start << " " << c.widths;
        EXPECT_EQ(r.width(), c.end - c.start);
    }
}

TEST(ChartRange, ZoomToShowsTheDraggedBand) {
    struct Case {
        int a;
        int b;
        int newStart;
        int newEnd;
    };
    const Case cases[] = {
        {300, 100, 100, 300},   // dragged right to left
        {50, 51, 49, 52},       // widened around its middle to 3
        {900, 1200, 700, 1000}, // past the end: moved back inside the run
        {-50, 20, 0, 70},       // before the start
    };
    for (const Case& c : cases) {
        ChartRange r;
        r.zoomTo(c.a, c.b, 1000);
        EXPECT_EQ(r.start(), c.newStart) << c.a;
        EXPECT_EQ(r.end(), c.newEnd) << c.a;
    }
}

TEST(ChartRange, XToTimeInvertsTimeToX) {
    struct Case {
        int start;
        int end;
        int x;
        int t;
    };
    const Case cases[] = {
        {0, 80, 500, 40}, {20, 60, 0, 20}, {20, 60, 1000, 60}, {20, 60, -10, 19}, {0, 2000000000, 999, 1998000000},
    };
    for (const Case& c : cases) EXPECT_EQ(rangeOf(c.start, c.end).xToTime(c.x, 1000), c.t) << c.x;
    const ChartRange r = rangeOf(1000, 1333);
    for (int x = -5; x <= 1005; ++x) {
        const velmora::RunTime t = r.xToTime(x, 1000);
        EXPECT_LE(r.timeToX(t, 1000), x) << x;
        EXPECT_GE(r.timeToX(t + 1, 1000), x) << x; // within a pixel
    }
}

} // namespace
