/*
 * Checks the run figures with fixed cases worked by hand: when a run's computing time would print
 * as zero, the hints offered for that case, the measured speedup and the unit labels. The record
 * test builds a RunRecord by calling start, setCounters and record in that order, and checks the
 * answer after each step.
 */
#include "run/RunFigures.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

// Only a run in milliseconds that made steps and charged no computing time
// looks empty; microseconds have no finer unit to offer.
TEST(RunFigures, ComputingRoundsToZeroOnlyWithStepsInMilliseconds) {
    // Each case gives the unit, the computing time charged, the steps made, and whether
    // computingRoundsToZero should call the run empty.
    struct Case {
        TimeUnit unit;
        RunTime computing;
        int steps;
        bool empty;
    };
    // With milliseconds and 0 computing, 14912 steps or 1 step looks empty. With 0 steps nothing
    // was done, so it does not. Any charged unit, or the microsecond unit, never looks empty.
    const Case cases[] = {
        {TimeUnit::Milliseconds, 0, 14912, true},  {TimeUnit::Milliseconds, 0, 1, true},
        {TimeUnit::Milliseconds, 0, 0, false},     {TimeUnit::Milliseconds, 1, 14912, false},
        {TimeUnit::Microseconds, 0, 14912, false}, {TimeUnit::Microseconds, 823, 2113, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computingRoundsToZero(c.unit, c.computing, c.steps), c.empty)
            << unitName(c.unit) << " " << c.computing << " " << c.steps;
}

TEST(RunFigures, ARecordLooksEmptyByItsOwnUnitAndCounters) {
    RunRecord r;
    EXPECT_FALSE(computingRoundsToZero(r)) << "not started";
    // Until start is called the record is not empty. The second record call adds 2 units of
    // computing and ends the empty look; the first adds an interval of length 0 and keeps it.
    r.start(2, 0);
    r.setCounters(3, 40);
    r.record(0, {0, 0, Reducing});
    EXPECT_TRUE(computingRoundsToZero(r));
    r.record(1, {0, 2, Reducing});
    EXPECT_FALSE(computingRoundsToZero(r));
    // Same counters under microseconds: no computing is charged, yet the record still does not
    // look empty.
    RunRecord us;
    us.start(2, 0, TimeUnit::Microseconds);
    us.setCounters(3, 40);
    EXPECT_FALSE(computingRoundsToZero(us));
}

// Each place names only the fix it can offer: a flag on the command line, the setting in the
// window, and both under the chart.
TEST(RunFigures, HintsNameTheFixWhereItCanBeApplied) {
    EXPECT_NE(zeroComputingHint(HintPlace::CommandLine).find("--unit us"), std::string::npos);
    EXPECT_NE(zeroComputingHint(HintPlace::Window).find("Time unit"), std::string::npos);
    const std::string chart = zeroComputingHint(HintPlace::Chart);
    EXPECT_NE(chart.find("--unit us"), std::string::npos);
    EXPECT_NE(chart.find("Time unit"), std::string::npos);
}

// n0 * T(n0) / T(n): with one slave in the sweep it is T(1)/T(n); with a
// larger smallest count the reference's own slaves are counted in.
TEST(RunFigures, MeasuredSpeedupCountsTheReferenceSlaves) {
    struct Case {
        int n0;
        double t0;
        double t;
        double expected;
    };
    // The second case works out to 2 * 0.724 / 0.248, about 5.84. A reference time of 0 gives 0, 0
    // over 0 gives NaN, and a positive reference over 0 gives infinity.
    const Case cases[] = {
        {1, 1.0, 0.25, 4.0}, {2, 0.724, 0.248, 2 * 0.724 / 0.248}, {4, 0.5, 0.5, 4.0}, {1, 0.0, 0.5, 0.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(measuredSpeedup(c.n0, c.t0, c.t), c.expected) << c.n0 << " " << c.t;
    EXPECT_TRUE(std::isnan(measuredSpeedup(1, 0, 0)));
    EXPECT_TRUE(std::isinf(measuredSpeedup(2, 0.5, 0)));
}

TEST(RunFigures, UnitLabels) {
    EXPECT_STREQ(unitLabel(TimeUnit::Milliseconds), "ms");
    EXPECT_STREQ(unitLabel(TimeUnit::Microseconds), "\u00b5s");
}

} // namespace
