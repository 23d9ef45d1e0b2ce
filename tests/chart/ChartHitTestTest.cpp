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
    const ChartLayout layout(800, 600, 4, RecordingCanvas::kLineHeight);
    int checked = 0;
    for (const auto& f : canvas.fills) {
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
    EXPECT_EQ(checked, 16);
    // The gap between (45+s, 90) and (95, 140), the band, the gap below lane 0.
    EXPECT_FALSE(eventAt(run, range, layout, range.timeToX(92, 800), layout.laneTop(1) + 2).found());
    EXPECT_FALSE(eventAt(run, range, layout, 100, 5).found());
    EXPECT_FALSE(eventAt(run, range, layout, 100, layout.laneBottom(0)).found());
    EXPECT_FALSE(eventAt(run, range, layout, range.timeToX(150, 800), layout.laneTop(0) + 2).found());
}

TEST(ChartHitTest, Descriptions) {
    RunEvent reduce{120, 125, Reducing};
    reduce.first = 0;
    reduce.second = 2;
    reduce.steps = 7;
    reduce.outcome = ReductionOutcome::Zero;
    reduce.bytes = 0;
    EXPECT_EQ(describeEvent(1, 2, reduce, TimeUnit::Milliseconds),
              "slave 1: reducing\nstart 120 ms, end 125 ms, length 5 ms\npair (0, 2)\n7 reduction steps, reduced to zero");
    RunEvent receive{100, 120, ReceivingData};
    receive.first = 0;
    receive.second = 1;
    receive.steps = 0;
    receive.outcome = ReductionOutcome::None;
    receive.bytes = 20;
    EXPECT_EQ(describeEvent(0, 1, receive, TimeUnit::Microseconds),
              "slave 0: receiving data\nstart 100 \u00b5s, end 120 \u00b5s, length 20 \u00b5s\npair (0, 1)\n20 bytes");
    RunEvent broadcast{0, 100, ReceivingUpdates};
    broadcast.first = -1;
    broadcast.second = -1;
    broadcast.steps = 0;
    broadcast.outcome = ReductionOutcome::None;
    broadcast.bytes = 100;
    EXPECT_EQ(describeEvent(3, 0, broadcast, TimeUnit::Milliseconds),
              "slave 3: receiving updates\nstart 0 ms, end 100 ms, length 100 ms\ninitial basis\n100 bytes");
    RunEvent update{195, 255, ReceivingUpdates};
    update.first = 3;
    update.second = -1;
    update.steps = 0;
    update.outcome = ReductionOutcome::None;
    update.bytes = 60;
    EXPECT_EQ(describeEvent(0, 7, update, TimeUnit::Milliseconds),
              "slave 0: receiving updates\nstart 195 ms, end 255 ms, length 60 ms\nnew element 3\n60 bytes");
    RunEvent send{125, 137, SendingResults};
    send.first = 0;
    send.second = 1;
    send.steps = 0;
    send.outcome = ReductionOutcome::Nonzero;
    send.bytes = 12;
    EXPECT_EQ(describeEvent(0, 3, send, TimeUnit::Milliseconds),
              "slave 0: sending results\nstart 125 ms, end 137 ms, length 12 ms\npair (0, 1)\n12 bytes, new element");
}

} // namespace
