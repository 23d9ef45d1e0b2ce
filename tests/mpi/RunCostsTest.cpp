// What a real run's own records say of its costs: each kind of message's
// cost on the slaves, and the speed of its reductions and of its master
// against the simulation's own.
#include "mpi/Calibration.hpp"
#include "run/RunRecord.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

RunEvent event(RunTime start, RunTime end, std::int32_t kind, std::int32_t bytes = 0, std::int32_t first = -1,
               std::int32_t second = -1, ReductionOutcome outcome = ReductionOutcome::None) {
    RunEvent e{start, end, kind};
    e.bytes = bytes;
    e.first = first;
    e.second = second;
    e.outcome = outcome;
    return e;
}

RunRecord recordOf(const std::vector<std::vector<RunEvent>>& lanes, const std::vector<RunEvent>& master = {}) {
    RunRecord r;
    std::vector<RunEvent> openings;
    for (const auto& lane : lanes) openings.push_back(lane.front());
    r.startWith(openings, TimeUnit::Microseconds);
    for (std::size_t i = 0; i < lanes.size(); ++i)
        for (std::size_t k = 1; k < lanes[i].size(); ++k) r.record(static_cast<int>(i), lanes[i][k]);
    for (const RunEvent& m : master) r.recordMasterWork(m);
    return r;
}

TEST(RunMessageCosts, EachKindFromTheSlavesIntervals) {
    // Two slaves. Pairs take 2, 4 and 9 us (a stored result among them):
    // their mean, 5. Answers of 100 and 300 bytes take 3 and 7 us: 1 us
    // plus 0.02 us a byte. Updates of 1000 bytes take 40 and 60 us: all the
    // same size, their mean. The broadcasts (1000 us) are no message of the run.
    const RunRecord r = recordOf(
        {{event(0, 1000, ReceivingUpdates, 900), event(1000, 1002, ReceivingData, 16), event(1002, 1010, Reducing),
          event(1010, 1013, SendingResults, 100), event(1013, 1053, ReceivingUpdates, 1000)},
         {event(0, 1000, ReceivingUpdates, 900), event(1000, 1004, ReceivingData, 16), event(1004, 1020, Reducing),
          event(1020, 1027, SendingResults, 300), event(1027, 1087, ReceivingUpdates, 1000),
          event(1090, 1099, ReceivingData, 400)}});
    const MessageCosts c = messageCostsOf(r);
    EXPECT_NEAR(c.pair.latency, 5e-6, 1e-12);
    EXPECT_EQ(c.pair.secondsPerByte, 0);
    EXPECT_NEAR(c.result.latency, 1e-6, 1e-12);
    EXPECT_NEAR(c.result.secondsPerByte, 0.02e-6, 1e-15);
    EXPECT_NEAR(c.update.latency, 50e-6, 1e-12);
    EXPECT_EQ(c.update.secondsPerByte, 0);
}

TEST(RunMessageCosts, NoneOfAKindAndNoCostBelowNothing) {
    // No update: the ping-pong cost stays (a negative latency). Answers of
    // 100 and 200 bytes that take 1 and 5 us would cost -3 us at no bytes:
    // a line through nothing that keeps their total, 6 us for 300 bytes.
    const RunRecord r =
        recordOf({{event(0, 10, ReceivingUpdates, 900), event(10, 12, ReceivingData, 16), event(12, 20, Reducing),
                   event(20, 21, SendingResults, 100), event(30, 32, ReceivingData, 16), event(32, 40, Reducing),
                   event(40, 45, SendingResults, 200)}});
    const MessageCosts c = messageCostsOf(r);
    EXPECT_LT(c.update.latency, 0);
    EXPECT_EQ(c.result.latency, 0);
    EXPECT_NEAR(c.result.secondsPerByte, 0.02e-6, 1e-15);
    EXPECT_LT(messageCostsOf(recordOf({{event(0, 10, ReceivingUpdates, 900)}})).pair.latency, 0);
}

// One slave's lane of reductions [start, end) of the pairs (k, 0), k = 1, 2, ...
std::vector<RunEvent> reductions(const std::vector<std::pair<RunTime, RunTime>>& times) {
    std::vector<RunEvent> lane{event(0, 10, ReceivingUpdates, 900)};
    std::int32_t k = 1;
    for (const auto& [start, end] : times) lane.push_back(event(start, end, Reducing, 0, k++, 0));
    return lane;
}

TEST(RunTimeScales, RealOverSimulatedOverTheStepsBothTook) {
    struct Case {
        const char* what;
        int cores;
        std::vector<std::vector<RunEvent>> real, simulated;
        std::vector<RunEvent> realMaster, simulatedMaster;
        double reduction, master;
    };
    const RunEvent handOut = event(0, 0, MasterWork, 0, 1, 0);
    const RunEvent takeIn = event(0, 0, MasterWork, 0, 1, 0, ReductionOutcome::Nonzero);
    const auto at = [](RunEvent e, RunTime start, RunTime end) {
        e.start = start;
        e.end = end;
        return e;
    };
    const std::vector<Case> cases = {
        // Pairs (1,0) and (2,0): 30 + 10 real against 10 + 10; the
        // simulation's (3,0) is not in the real run and counts for nothing.
        {"reductions",
         0,
         {reductions({{10, 40}, {50, 60}})},
         {reductions({{10, 20}, {30, 40}, {50, 90}})},
         {},
         {},
         2.0,
         1.0},
        // Handing (1,0) out and taking it in: 6 + 3 real against 2 + 1.
        {"the master's steps",
         0,
         {reductions({{10, 20}})},
         {reductions({{10, 20}})},
         {at(handOut, 0, 6), at(takeIn, 20, 23)},
         {at(handOut, 0, 2), at(takeIn, 20, 21)},
         1.0,
         3.0},
        // On one core, the real reduction [10, 40) had the master beside it
        // from 10 to 30: 20 us at half a core and 10 at a whole one are
        // worth 20, the master's 20 at half are worth 10; the simulation's
        // alone, 10 and 5.
        {"shared cores",
         1,
         {reductions({{10, 40}})},
         {reductions({{10, 20}})},
         {at(handOut, 10, 30)},
         {at(handOut, 0, 5)},
         2.0,
         2.0},
        {"nothing in common", 0, {reductions({{10, 40}})}, {reductions({})}, {}, {}, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeScales s =
            timeScalesOf(recordOf(c.real, c.realMaster), recordOf(c.simulated, c.simulatedMaster), c.cores);
        EXPECT_NEAR(s.reduction, c.reduction, 1e-9);
        EXPECT_NEAR(s.master, c.master, 1e-9);
    }
}

} // namespace
} // namespace velmora
