/*
 * Checks that hit testing matches painting. Each lane rectangle that the painter records on a
 * RecordingCanvas is looked up at its centre with eventAt. The hit must name the slave whose lane
 * holds the rectangle and an event whose kind colour is the fill colour. Gaps, the band and the
 * space below a lane must give no hit. A second test pins the exact multi-line text that
 * describeEvent writes, with one case for each way the pair and the outcome are shown.
 */
#include "chart/ChartHitTest.hpp"
#include "chart/ChartPainter.hpp"
#include "support/FakeChartSource.hpp"
#include "support/RecordingCanvas.hpp"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::chart;
using velmora::testing::FakeChartSource;
using velmora::testing::RecordingCanvas;

namespace {

// Every lane rectangle the painter fills answers, at its middle, with the
// event it was drawn for; gaps, band and legend answer with nothing.
TEST(ChartHitTest, EveryDrawnIntervalIsFoundWhereItWasDrawn) {
    FakeChartSource run;
    // Four slaves with four events each. The end of e1 is 45+s, so the boundary between e1 and e2
    // moves from slave to slave, and each slave has a gap from 90 to 95.
    for (int s = 0; s < 4; ++s) {
        RunEvent e0{0, 30, ReceivingUpdates};
        RunEvent e1{30, 45 + s, ReceivingData};
        e1.first = s;
        e1.second = s + 1;
        RunEvent e2{45 + s, 90, Reducing};
        RunEvent e3{95, 140, SendingResults};
        run.slaves.push_back({e0, e1, e2, e3});
    }
    ChartRange range;
    range.set(0, 160);
    RecordingCanvas canvas(800, 600);
    ChartPainter(run, range, canvas).paint();
    // The layout is built from the canvas size, the slave count and the line height. The lane
    // check below only holds if it matches the layout the painter used.
    const ChartLayout layout(800, 600, 4, RecordingCanvas::kLineHeight);
    int checked = 0;
    for (const auto& f : canvas.fills) {
        // Band and legend fills are skipped. So are fills under 2 pixels wide, whose middle could
        // fall on an edge.
        if (f.rect.top < layout.chartRect().top || f.rect.bottom > layout.chartRect().bottom) continue;
        if (f.rect.right - f.rect.left < 2) continue;
        const int x = (f.rect.left + f.rect.right) / 2;
        const int y = (f.rect.top + f.rect.bottom) / 2;
        const ChartHit hit = eventAt(run, range, layout, x, y);
        ASSERT_TRUE(hit.found()) << x << "," << y;
        const RunEvent& e = run.slaves[hit.slave][hit.index];
        EXPECT_EQ(ChartPainter::colorForKind(e.kind), f.color);
        EXPECT_EQ(hit.slave, (f.rect.top - layout.chartRect().top) / layout.lanePitch());
        ++checked;
    }
    // 4 slaves times 4 events give 16 rectangles, so every interval was drawn and found.
    EXPECT_EQ(checked, 16);
    // The gap between (45+s, 90) and (95, 140), the band, the gap below lane 0.
    EXPECT_FALSE(eventAt(run, range, layout, range.timeToX(92, 800), layout.laneTop(1) + 2).found());
    EXPECT_FALSE(eventAt(run, range, layout, 100, 5).found());
    EXPECT_FALSE(eventAt(run, range, layout, 100, layout.laneBottom(0)).found());
    // Time 150 is past every slave's last event, which ends at 140.
    EXPECT_FALSE(eventAt(run, range, layout, range.timeToX(150, 800), layout.laneTop(0) + 2).found());
}

// The expected texts show the rules. Pair fields of -1 and -1 read "initial basis", and first
// alone reads "new element 3". Reducing shows steps and outcome, the other kinds show bytes, and a
// Nonzero outcome appends ", new element".
TEST(ChartHitTest, Descriptions) {
    struct Case {
        int slave;
        int index;
        RunEvent event;
        TimeUnit unit;
        const char* text;
    };
    // Sets the fields that RunEvent's brace initialisation does not take.
    const auto event = [](RunTime start, RunTime end, int kind, int first, int second, int steps,
                          ReductionOutcome outcome, int bytes) {
        RunEvent e{start, end, kind};
        e.first = first;
        e.second = second;
        e.steps = steps;
        e.outcome = outcome;
        e.bytes = bytes;
        return e;
    };
    using O = ReductionOutcome;
    const Case cases[] = {
        {1, 2, event(120, 125, Reducing, 0, 2, 7, O::Zero, 0), TimeUnit::Milliseconds,
         "slave 1: reducing\nstart 120 ms, end 125 ms, length 5 ms\npair (0, 2)\n7 reduction steps, reduced to zero"},
        {0, 1, event(100, 120, ReceivingData, 0, 1, 0, O::None, 20), TimeUnit::Microseconds,
         "slave 0: receiving data\nstart 100 \u00b5s, end 120 \u00b5s, length 20 \u00b5s\npair (0, 1)\n20 bytes"},
        {3, 0, event(0, 100, ReceivingUpdates, -1, -1, 0, O::None, 100), TimeUnit::Milliseconds,
         "slave 3: receiving updates\nstart 0 ms, end 100 ms, length 100 ms\ninitial basis\n100 bytes"},
        {0, 7, event(195, 255, ReceivingUpdates, 3, -1, 0, O::None, 60), TimeUnit::Milliseconds,
         "slave 0: receiving updates\nstart 195 ms, end 255 ms, length 60 ms\nnew element 3\n60 bytes"},
        {0, 3, event(125, 137, SendingResults, 0, 1, 0, O::Nonzero, 12), TimeUnit::Milliseconds,
         "slave 0: sending results\nstart 125 ms, end 137 ms, length 12 ms\npair (0, 1)\n12 bytes, new element"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeEvent(c.slave, c.index, c.event, c.unit), c.text);
}

} // namespace
