// A run in microseconds that lasts beyond 2^31 units: its record stores and
// answers exactly, and the chart draws its intervals where they belong.
#include "chart/ChartPainter.hpp"
#include "chart/RecordChartSource.hpp"
#include "support/RecordingCanvas.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using chart::ChartPainter;
using chart::ChartRange;
using chart::ChartRect;
using chart::RecordChartSource;
using velmora::testing::RecordingCanvas;

constexpr RunTime kG = 1000000000; // 10^9 us

// Two slaves; slave 1 reduces from 4 * 10^9 to 4.05 * 10^9 us, far past 2^31.
RunRecord longRun() {
    RunRecord r;
    r.start(2, 1000, TimeUnit::Microseconds);
    r.record(0, {1000, 3 * kG, ReceivingData});
    r.record(0, {3 * kG, 5 * kG, Reducing});
    r.record(1, {1000, 4 * kG, ReceivingData});
    r.record(1, {4 * kG, 4 * kG + kG / 20, Reducing});
    r.record(1, {4 * kG + kG / 20, 4 * kG + kG / 10, SendingResults});
    r.recordMaster({4 * kG + kG / 10, 1, QueueLength});
    return r;
}

TEST(LongRun, RecordStoresAndAnswersBeyondThirtyTwoBits) {
    const RunRecord r = longRun();
    EXPECT_EQ(r.wallTime(), 5 * kG);
    EXPECT_EQ(r.computingTime(), 2 * kG + kG / 20);
    EXPECT_EQ(r.communicationTime(), 3 * kG - 1000 + 4 * kG - 1000 + kG / 20);
    EXPECT_EQ(r.idlingTime(2), 2 * 5 * kG - r.communicationTime() - r.computingTime());
    EXPECT_EQ(r.timeline(1).firstEndingAtOrAfter(4 * kG + 1), 2);
    EXPECT_EQ(r.timeline(1).lastStartingAtOrBefore(4 * kG + kG / 20), 3);
    EXPECT_DOUBLE_EQ(r.seconds(r.wallTime()), 5000.0);
}

TEST(LongRun, ChartDrawsTheIntervalsWhereTheyAre) {
    const RunRecord r = longRun();
    const RecordChartSource source(r);
    ChartRange range;
    range.set(3 * kG + kG / 2, 4 * kG + kG / 2); // 10^9 us wide, around slave 1's reduction
    RecordingCanvas canvas(1000, 700);
    const ChartRect lanes = ChartPainter(source, range, canvas).paint();
    ASSERT_GT(lanes.right, lanes.left);
    const int width = lanes.right - lanes.left;
    // Slave 1's reduction starts half-way through the range and lasts a twentieth of it.
    bool found = false;
    for (const auto& f : canvas.fills) {
        if (f.color != ChartPainter::colorForKind(Reducing) || f.rect.top < lanes.top) continue;
        if (f.rect.left == width / 2) {
            EXPECT_EQ(f.rect.right, width / 2 + width / 20);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(canvas.hasText("<<<(3500000000)"));
    EXPECT_TRUE(canvas.hasText("(4500000000)>>>"));
    EXPECT_TRUE(canvas.hasText(ChartPainter::wallLine(5 * kG, 2 * kG + kG / 20, TimeUnit::Microseconds)));
    EXPECT_EQ(ChartPainter::wallLine(5 * kG, 2 * kG + kG / 20, TimeUnit::Microseconds),
              "t(WALL) = 5000.000 sec.   SPEEDUP = 0.410");
}

} // namespace
} // namespace velmora
