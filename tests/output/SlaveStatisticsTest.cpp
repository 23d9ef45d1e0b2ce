/*
 * Checks the per-slave figures that slaveStatistics draws from a recorded run over a time range.
 * The main fixture is a scripted two-slave run with a known timeline. One test checks the whole
 * run against the record's own totals, and one checks a cut range. A last test covers a record
 * that was never started.
 */
#include "output/SlaveStatistics.hpp"

#include "support/ScriptedRun.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The worked example: slave 0 (0,100,5) (100,120,3) (120,125,1) (125,137,4)
// (137,173,3) (173,183,1) (183,195,4) (195,255,5); slave 1 (0,100,5)
// (100,128,3) (128,178,1) (178,238,4) (238,298,5); wall time 298.
struct WorkedRun : ::testing::Test {
    ScriptedRun run{2};
    void SetUp() override {
        run.addPair(0, 1, 20);
        run.addPair(0, 2, 28);
        run.addPair(1, 2, 36);
        // Each script entry drives one reduction; the timelines this run leaves are listed in the
        // comment above the fixture.
        run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
        run.simulate();
    }
};

TEST_F(WorkedRun, WholeRunFiguresAddUpToTheReportsTotals) {
    const RunRecord& r = run.record();
    // Slave 0's computing is its two intervals of kind 1: 5 from (120,125) plus 10 from (173,183)
    // gives 15.
    const auto figures = slaveStatistics(r, 0, r.wallTime());
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].pairs, 2);
    EXPECT_EQ(figures[0].computing, 15);
    // The opening (0,100,5) interval is not counted, so the five later communication intervals
    // give 140.
    EXPECT_EQ(figures[0].communication, 20 + 12 + 36 + 12 + 60);
    // The remaining 143 includes the opening 100 of slave 0, so busyShare is (15 + 140) / 298.
    EXPECT_EQ(figures[0].idle, 298 - 15 - 140);
    EXPECT_NEAR(figures[0].busyShare, 155.0 / 298, 1e-12);
    EXPECT_EQ(figures[1].pairs, 1);
    EXPECT_EQ(figures[1].computing, 50);
    // Slave 1 likewise counts (100,128), (178,238) and (238,298) but not its opening (0,100).
    EXPECT_EQ(figures[1].communication, 28 + 60 + 60);
    RunTime computing = 0, communication = 0, idle = 0;
    int pairs = 0;
    for (const auto& f : figures) {
        computing += f.computing;
        communication += f.communication;
        idle += f.idle;
        pairs += f.pairs;
    }
    EXPECT_EQ(computing, r.computingTime());
    EXPECT_EQ(communication, r.communicationTime());
    EXPECT_EQ(idle, r.idlingTime(2));
    EXPECT_EQ(pairs, r.spairsReduced());
}

TEST_F(WorkedRun, APartOfTheRunCutsTheIntervalsAtItsEnds) {
    // [110, 180]: slave 0 has 10 of (100,120,3), all of (120,125,1),
    // (125,137,4), (137,173,3), and 7 of (173,183,1); its second reduction
    // ends after the range.
    const auto f = slaveStatistics(run.record(), 110, 180);
    // (120,125) lies wholly inside the range; (173,183) is cut at 180, leaving 7.
    EXPECT_EQ(f[0].computing, 5 + 7);
    EXPECT_EQ(f[0].communication, 10 + 12 + 36);
    EXPECT_EQ(f[0].pairs, 1);
    // 70 - 12 - 58 is 0: inside [110,180] slave 0 is never idle.
    EXPECT_EQ(f[0].idle, 70 - 12 - 58);
    EXPECT_EQ(f[1].computing, 50);
    // (100,128) is cut at 110, leaving 18, and (178,238) is cut at 180, leaving 2.
    EXPECT_EQ(f[1].communication, 18 + 2);
    EXPECT_EQ(f[1].pairs, 1);
    // An empty range has no busy share.
    EXPECT_TRUE(std::isnan(slaveStatistics(run.record(), 50, 50)[0].busyShare));
}

TEST(SlaveStatistics, BeforeTheRunThereAreNoSlaves) {
    RunRecord r;
    // An unstarted RunRecord gives no rows at all, not rows of zeros.
    EXPECT_TRUE(slaveStatistics(r, 0, 80).empty());
}

} // namespace
