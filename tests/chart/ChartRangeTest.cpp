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
    struct Case { int wall; bool done; int start; int end; };
    const Case cases[] = {
        {70, true, 30, 70},
        {1000, true, 30, 70},
        {60, true, 20, 60},
        {19, false, 30, 50},   // the width exceeds the run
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
    struct Case { int start; int end; Key key; int repeat; int newStart; int newEnd; };
    const int wall = 1000;
    const Case cases[] = {
        {300, 340, Key::End, 1, 960, 1000},
        {300, 340, Key::Home, 1, 0, 40},
        {100, 150, Key::Left, 1, 110, 160},    // Left shows later times
        {100, 150, Key::Right, 2, 80, 130},    // Right shows earlier times, a fifth per repeat
        {950, 1000, Key::Left, 1, 950, 1000},  // already at the end
        {950, 1000, Key::Right, 1, 940, 990},
        {5, 55, Key::Right, 1, 0, 50},         // clamped at the start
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

TEST(ChartRange, HomeThenEndKeepTheWidth) {
    ChartRange r = rangeOf(400, 460);
    r.key(Key::Home, 1, 5000);
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.end(), 60);
    r.key(Key::End, 1, 5000);
    EXPECT_EQ(r.start(), 4940);
    EXPECT_EQ(r.end(), 5000);
}

TEST(ChartRange, FollowEndsAtTheRunOrShowsItsStart) {
    struct Case { int wall; int start; int end; };
    for (const Case& c : {Case{500, 420, 500}, Case{30, 0, 80}, Case{80, 0, 80}}) {
        ChartRange r = rangeOf(100, 180);
        r.follow(c.wall);
        EXPECT_EQ(r.start(), c.start) << c.wall;
        EXPECT_EQ(r.end(), c.end) << c.wall;
    }
}

TEST(ChartRange, TimeToXUsesWideIntermediates) {
    struct Case { int start; int end; int t; int cw; int x; };
    const Case cases[] = {
        {0, 80, 40, 1000, 500},
        {0, 80, -8, 1000, -100},
        {20, 60, 20, 1000, 0},
        {0, 1000000, 1000000, 4000, 4000},   // 4e9 in between: beyond 32 bits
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
    struct Case { int start; int end; int wall; bool done; int newEnd; };
    const Case cases[] = {
        {30, 50, 1234, true, 1234},      // zoomed in: widens to the whole run
        {0, 80, 60, true, 60},           // wider than the run: narrows to it
        {0, 80, 2, true, 3},             // never narrower than 3
        {0, 80, 0, false, 80},           // nothing recorded yet: unchanged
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

} // namespace
