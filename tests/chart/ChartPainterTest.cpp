#include "chart/ChartPainter.hpp"
#include "support/FakeChartSource.hpp"
#include "support/RecordingCanvas.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace velmora;
using chart::ChartColor;
using chart::ChartPainter;
using chart::ChartPoint;
using chart::ChartRange;
using chart::ChartRect;
using velmora::testing::FakeChartSource;
using velmora::testing::RecordingCanvas;

namespace {

ChartRange rangeOf(int s, int e) {
    ChartRange r;
    r.set(s, e);
    return r;
}

// Sorted, non-overlapping timelines with gaps and zero-length intervals.
FakeChartSource randomRun(unsigned seed, int slaves, int events) {
    std::mt19937 rng(seed);
    FakeChartSource run;
    const int kinds[] = {Reducing, ReceivingData, SendingResults, ReceivingUpdates};
    for (int s = 0; s < slaves; ++s) {
        std::vector<RunEvent> v{{0, 7, ReceivingUpdates}};
        int t = 7;
        for (int i = 0; i < events; ++i) {
            t += static_cast<int>(rng() % 3);                       // sometimes a gap
            const int len = static_cast<int>(rng() % 6);            // sometimes zero
            v.push_back({t, t + len, kinds[rng() % 4]});
            t += len;
        }
        run.slaves.push_back(v);
    }
    return run;
}

TEST(ChartPainter, ColoursByKind) {
    const std::pair<int, ChartColor> cases[] = {
        {Reducing, {0, 0, 255}}, {ReceivingData, {255, 0, 0}}, {SendingResults, {0, 255, 0}},
        {ReceivingUpdates, {255, 255, 0}}, {2, {255, 255, 255}}, {QueueLength, {255, 255, 255}}};
    for (const auto& [kind, color] : cases) EXPECT_EQ(ChartPainter::colorForKind(kind), color) << kind;
}

TEST(ChartPainter, SampleTimesSpanTheRange) {
    const ChartRange r = rangeOf(100, 600);
    EXPECT_EQ(ChartPainter::sampleTime(r, 0), 100);
    EXPECT_EQ(ChartPainter::sampleTime(r, 2500), 350);
    EXPECT_EQ(ChartPainter::sampleTime(r, 4999), 599);
    // Large times do not overflow the weighted sum.
    EXPECT_EQ(ChartPainter::sampleTime(rangeOf(2000000000, 2000000080), 2500), 2000000040);
}

TEST(ChartPainter, BusyCountsMatchABruteForceCount) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const FakeChartSource run = randomRun(seed, 6, 400);
        for (const ChartRange& r : {rangeOf(0, 80), rangeOf(300, 1200), rangeOf(500, 503), rangeOf(-50, 5000)}) {
            ChartPainter::BusyCounts busy;
            ChartPainter::busyCounts(run, r, busy);
            for (int k = 0; k < ChartPainter::kSamples; k += 7) {
                const int t = ChartPainter::sampleTime(r, k);
                int expected = 0;
                for (const auto& v : run.slaves) {
                    bool on = false;
                    for (const RunEvent& e : v) on = on || (e.start <= t && t < e.end);
                    expected += on ? 1 : 0;
                }
                ASSERT_EQ(busy[k], expected) << "seed " << seed << " range " << r.start() << " k " << k;
            }
        }
    }
}

TEST(ChartPainter, QueueCurveTakesRecordsInAndNextToTheRange) {
    FakeChartSource run;
    run.master = {{10, 5, QueueLength}, {50, 3, QueueLength}, {60, 9, 2},  {90, 2, QueueLength},
                  {200, 1, QueueLength}, {300, 0, QueueLength}};
    const ChartRect plot{0, 5, 800, 88};
    const auto segments = ChartPainter::queueSegments(run, rangeOf(20, 100), plot, 800, 5);
    // (10,5) lies left of the chart and only starts the curve; (60,9,2) is no queue
    // sample; (300,0) is neither in the range nor next to a record in it.
    const std::vector<ChartPainter::Segment> expected = {
        {{300, 88 - 83 * 3 / 5}, {700, 88 - 83 * 2 / 5}},
        {{700, 88 - 83 * 2 / 5}, {1800, 88 - 83 * 1 / 5}},
    };
    EXPECT_EQ(segments, expected);
    EXPECT_TRUE(ChartPainter::queueSegments(run, rangeOf(400, 480), plot, 800, 5).empty());
}

TEST(ChartPainter, StatisticsLines) {
    EXPECT_EQ(ChartPainter::communicationLine(288, 65), "t(COMM) = 0.288 sec.   t(COMP) = 0.065 sec.");
    EXPECT_EQ(ChartPainter::wallLine(298, 65), "t(WALL) = 0.298 sec.   SPEEDUP = 0.218");
    EXPECT_EQ(ChartPainter::wallLine(0, 0), "t(WALL) = 0.000 sec.   SPEEDUP = n/a");
}

TEST(ChartPainter, NothingBeforeTheRunHasTimelines) {
    FakeChartSource run;
    RecordingCanvas canvas(800, 600);
    const ChartRange r;
    EXPECT_EQ(ChartPainter(run, r, canvas).paint(), ChartRect{});
    EXPECT_TRUE(canvas.fills.empty());
    EXPECT_TRUE(canvas.texts.empty());
}

// Ten slaves, each busy over the whole range in a kind of its own.
FakeChartSource tenLanes() {
    FakeChartSource run;
    const int kinds[] = {Reducing, ReceivingData, SendingResults, ReceivingUpdates};
    for (int i = 0; i < 10; ++i) run.slaves.push_back({{0, 200, kinds[i % 4]}});
    run.master = {{40, 3, QueueLength}};
    return run;
}

TEST(ChartPainter, LanesAndBandWhereTheLayoutPutsThem) {
    const FakeChartSource run = tenLanes();
    RecordingCanvas canvas(800, 500 + 3 * RecordingCanvas::kLineHeight + 26);
    const ChartRange r;
    EXPECT_EQ(ChartPainter(run, r, canvas).paint(), (ChartRect{0, 100, 800, 500}));
    ASSERT_FALSE(canvas.fills.empty());
    EXPECT_EQ(canvas.fills[0].rect, (ChartRect{0, 0, 800, 94}));
    EXPECT_EQ(canvas.fills[0].color, ChartPainter::kBlack);
    int lanes = 0;
    for (const auto& f : canvas.fills) {
        if (f.rect.top < 100 || f.rect.top >= 500) continue;
        const int i = (f.rect.top - 100) / 40;
        EXPECT_EQ(f.rect, (ChartRect{0, 100 + 40 * i, 2000, 134 + 40 * i}));
        EXPECT_EQ(f.color, ChartPainter::colorForKind(run.slaves[i][0].kind));
        ++lanes;
    }
    EXPECT_EQ(lanes, 10);
    // All ten busy: the red curve runs along the top of the plot area.
    ASSERT_EQ(canvas.polylines.size(), 3u);    // busy curve, then the two scale brackets
    EXPECT_EQ(canvas.polylines[0].size(), static_cast<std::size_t>(ChartPainter::kSamples));
    for (const ChartPoint& p : canvas.polylines[0]) ASSERT_EQ(p.y, 5);
    EXPECT_TRUE(canvas.hasText("Legend:   "));
    EXPECT_TRUE(canvas.hasText("10"));             // busy scale
    EXPECT_TRUE(canvas.hasText("3"));              // queue scale
    EXPECT_TRUE(canvas.hasText("<<<(0)"));
    EXPECT_TRUE(canvas.hasText("(80)>>>"));
    EXPECT_TRUE(canvas.hasText("(48)"));
    ASSERT_EQ(canvas.frames.size(), 1u);
    EXPECT_EQ(canvas.frames[0].color, ChartPainter::kBlue);
}

TEST(ChartPainter, NoLegendWhenTheWindowIsTooLow) {
    const FakeChartSource run = tenLanes();
    RecordingCanvas canvas(800, 5 * (3 * RecordingCanvas::kLineHeight + 26));
    const ChartRange r;
    const ChartRect chart = ChartPainter(run, r, canvas).paint();
    EXPECT_EQ(chart.bottom, canvas.height());
    EXPECT_FALSE(canvas.hasText("Legend:   "));
    EXPECT_TRUE(canvas.frames.empty());
    for (const auto& t : canvas.texts) EXPECT_EQ(t.text.find("t(WALL)"), std::string::npos);
}

TEST(ChartPainter, VisitsOnlyTheEventsOfTheShownRange) {
    FakeChartSource run;
    const int slaves = 8;
    const int perSlave = 20000;
    for (int s = 0; s < slaves; ++s) {
        std::vector<RunEvent> v;
        for (int i = 0; i < perSlave; ++i) v.push_back({10 * i, 10 * i + 10, i % 2 ? Reducing : ReceivingData});
        run.slaves.push_back(v);
    }
    RecordingCanvas canvas(1000, 700);
    const ChartRange narrow = rangeOf(100000, 101000);   // about 100 events per slave
    ChartPainter(run, narrow, canvas).paint();
    EXPECT_LE(run.fetched, 2L * slaves * 103);
    EXPECT_GE(run.fetched, 2L * slaves * 100);

    run.fetched = 0;
    const ChartRange whole = rangeOf(0, 10 * perSlave);
    ChartPainter(run, whole, canvas).paint();
    EXPECT_GE(run.fetched, 2L * slaves * (perSlave - 5));
}

} // namespace
