// The hand-off a real run pays beyond its messages, read from its record.
#include "mpi/Calibration.hpp"
#include "run/RunRecord.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

RunEvent event(RunTime start, RunTime end, std::int32_t kind, ReductionOutcome outcome = ReductionOutcome::None) {
    RunEvent e{start, end, kind};
    e.outcome = outcome;
    return e;
}

TEST(HandOff, SlaveWaitsLessTheMastersWorkAndTheUpdates) {
    RunRecord r;
    r.startWith({event(0, 10, ReceivingUpdates)}, TimeUnit::Microseconds);
    for (const RunEvent& e :
         {event(10, 12, ReceivingData), event(12, 50, Reducing), event(50, 52, SendingResults),
          // 28 us to the next pair: 5 of an update, 6 + 5 of the master's work
          event(60, 65, ReceivingUpdates), event(80, 82, ReceivingData), event(82, 99, Reducing),
          // 29 us, nothing else
          event(100, 101, SendingResults), event(130, 131, ReceivingData), event(131, 140, Reducing),
          // the last answer: no pair follows
          event(140, 141, SendingResults)})
        r.record(0, e);
    r.recordMasterWork(event(52, 58, MasterWork, ReductionOutcome::Nonzero));
    r.recordMasterWork(event(70, 75, MasterWork));
    // The mean of 12 and 29 us, less two latencies.
    EXPECT_NEAR(handOffSeconds(r, 0), 20.5e-6, 1e-12);
    EXPECT_NEAR(handOffSeconds(r, 1e-6), 18.5e-6, 1e-12);
    EXPECT_EQ(handOffSeconds(r, 1e-3), 0) << "never negative";
}

TEST(HandOff, NothingToMeasure) {
    RunRecord none;
    none.startWith({event(0, 10, ReceivingUpdates)}, TimeUnit::Microseconds);
    EXPECT_EQ(handOffSeconds(none, 0), 0);
    // The master's work covers the whole wait: no hand-off beyond it.
    RunRecord busy;
    busy.startWith({event(0, 10, ReceivingUpdates)}, TimeUnit::Microseconds);
    for (const RunEvent& e : {event(10, 12, ReceivingData), event(12, 20, Reducing), event(20, 21, SendingResults),
                              event(30, 31, ReceivingData)})
        busy.record(0, e);
    busy.recordMasterWork(event(15, 40, MasterWork));
    EXPECT_EQ(handOffSeconds(busy, 0), 0);
}

} // namespace
} // namespace velmora
