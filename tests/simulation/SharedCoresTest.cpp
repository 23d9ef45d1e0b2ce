// Processes that share fewer cores than they are, and the hand-off a real
// run pays for waking a waiting process: both off by default, leaving every
// run as it was.
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
#include "simulation/SharedCores.hpp"
#include "simulation/SimulatedRun.hpp"
#include "support/ScriptedRun.hpp"
#include "support/RunSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::Events;
using testing::eventsOf;
using testing::lines;
using testing::reportText;

// The first worked example of the run (two slaves, the master free) with
// the given cores and hand-off.
struct Example {
    testing::ScriptedRun run{2};
    Example(int cores, double handOff) {
        RunSettings s = run.g->settings();
        s.cores = cores;
        s.handOff = handOff;
        run.g->setSettings(s);
        run.addPair(0, 1, 20);
        run.addPair(0, 2, 28);
        run.addPair(1, 2, 36);
        run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
        run.simulate();
    }
    Events lane(int i) const { return eventsOf(run.record().timeline(i)); }
};

TEST(SharedCores, OnlyWorkBeyondTheCoresIsSlowed) {
    const Example alone(0, 0);
    // Two slaves and the master: with two cores or more, no more work ever
    // runs at once than there are cores.
    for (int cores : {2, 3, 64}) {
        SCOPED_TRACE(cores);
        const Example shared(cores, 0);
        EXPECT_EQ(shared.lane(0), alone.lane(0));
        EXPECT_EQ(shared.lane(1), alone.lane(1));
    }
    // On one core, slave 1 reduces from 128 to 178 alone; slave 0's 10 ms
    // reduction from 173 takes half the core: from 173 to 183 each does
    // 5 ms of work at half speed, which ends slave 1's, and slave 0 does its
    // last 5 alone, to 188. What follows on each lane moves with it.
    const Example one(1, 0);
    Events expected0 = alone.lane(0), expected1 = alone.lane(1);
    ASSERT_EQ(expected1[2], (std::vector<long>{128, 178, Reducing}));
    ASSERT_EQ(expected1[3], (std::vector<long>{178, 238, SendingResults}));
    ASSERT_EQ(expected1[4], (std::vector<long>{238, 298, ReceivingUpdates}));
    expected1[2][1] = 183;
    expected1[3] = {183, 243, SendingResults};
    expected1[4] = {243, 303, ReceivingUpdates};
    EXPECT_EQ(one.lane(1), expected1);
    ASSERT_EQ(expected0[5], (std::vector<long>{173, 183, Reducing}));
    ASSERT_EQ(expected0[6], (std::vector<long>{183, 195, SendingResults}));
    ASSERT_EQ(expected0[7], (std::vector<long>{195, 255, ReceivingUpdates}));
    expected0[5][1] = 188;
    expected0[6] = {188, 200, SendingResults};
    expected0[7] = {200, 260, ReceivingUpdates};
    EXPECT_EQ(one.lane(0), expected0);
    EXPECT_EQ(one.run.record().computingTime(), alone.run.record().computingTime() + 5 + 5);
}

// Processes sharing cores fairly, worked by hand: each piece of work is
// (process, start, cost); every process that works at a moment runs at
// cores/busy of a core (a whole one at most).
TEST(SharedCores, FairShareWorkedExamples) {
    struct Work {
        int process;
        RunTime start, cost;
    };
    struct Case {
        const char* what;
        int cores;
        std::vector<Work> work;
        std::vector<RunTime> ends; // per process, after all the work is placed
    };
    const std::vector<Case> cases = {
        {"alone on its core", 1, {{0, 5, 10}}, {15}},
        {"enough cores: nobody slowed", 2, {{0, 0, 10}, {1, 0, 4}}, {10, 4}},
        // Both at half speed until 8 (4 done each), then 0 alone does its last 6.
        {"two on one core", 1, {{0, 0, 10}, {1, 0, 4}}, {14, 8}},
        // 0 alone to 4 (4 done); with 1 at half speed to 10 (3 more each), 1
        // done; 0's last 3 alone, to 13. The later work slows the earlier.
        {"a newcomer slows work placed before it", 1, {{0, 0, 10}, {1, 4, 3}}, {13, 10}},
        // Three on two cores at 2/3 each: 2 is done at 3; then two on two
        // cores, each at full speed: 0 (8 left) at 11, 1 (1 left) at 4.
        {"three on two cores", 2, {{0, 0, 10}, {1, 0, 3}, {2, 0, 2}}, {11, 4, 3}},
        // Three at 2/3 of a core each end at 1.5: ends round up to whole units.
        {"ends round up", 2, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedCores cores(c.cores, static_cast<int>(c.ends.size()));
        for (const Work& w : c.work) cores.place(w.process, w.start, w.cost);
        for (std::size_t p = 0; p < c.ends.size(); ++p) EXPECT_EQ(cores.end(static_cast<int>(p)), c.ends[p]) << p;
    }
}

TEST(SharedCores, SettledScheduleStaysAndRefusesWorkBeforeIt) {
    SharedCores cores(1, 2);
    cores.place(0, 0, 10);
    cores.settle(4); // 0 has done 4 alone
    EXPECT_TRUE(cores.working(0));
    EXPECT_THROW(cores.place(1, 3, 1), VelmoraError);
    cores.place(1, 4, 3);
    EXPECT_EQ(cores.end(1), 10);
    EXPECT_EQ(cores.end(0), 13);
    cores.settle(13);
    EXPECT_FALSE(cores.working(0));
    EXPECT_FALSE(cores.working(1));
    // Done: the process takes new work, alone again.
    cores.place(0, 13, 2);
    EXPECT_EQ(cores.end(0), 15);
    // Work still under way refuses more.
    EXPECT_THROW(cores.place(0, 14, 1), VelmoraError);
}

TEST(SharedCores, AHandOffDelaysEveryPairAndNoUpdate) {
    const Example plain(0, 0);
    const Example late(0, 0.004); // 4 ms
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Events a = plain.lane(i), b = late.lane(i);
        ASSERT_EQ(a.size(), b.size());
        // The broadcast is no hand-off; the first pair of each slave starts 4 ms late.
        EXPECT_EQ(b[0], a[0]);
        EXPECT_EQ(b[1][0], a[1][0] + 4);
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(b[k][2], a[k][2]);
            EXPECT_EQ(b[k][1] - b[k][0], a[k][1] - a[k][0]) << "event " << k << " keeps its length";
        }
    }
    EXPECT_GT(late.run.record().idlingTime(2), plain.run.record().idlingTime(2));
    EXPECT_EQ(late.run.record().communicationTime(), plain.run.record().communicationTime());
}

std::unique_ptr<Computation> katsura4(int cores, MasterCost master = MasterCost::Counted) {
    RunSettings settings;
    settings.numSlaves = 3;
    settings.timeUnit = TimeUnit::Microseconds;
    settings.costSource = CostSource::Counted;
    settings.masterCost = master;
    settings.cores = cores;
    auto c = Computation::fromFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in", settings);
    SimulatedRun driver;
    c->run(driver, nullptr);
    return c;
}

TEST(SharedCores, CountedRunIsReproducibleAndNamesItsCores) {
    const std::string once = reportText(*katsura4(1)), again = reportText(*katsura4(1));
    EXPECT_EQ(once, again);
    const std::vector<std::string> l = lines(once);
    EXPECT_NE(std::find(l.begin(), l.end(), "-- Cores:       \t1"), l.end()) << once.substr(0, 400);
    // Without the setting the report has no such line; with as many cores as
    // processes it is the default run's but for that line.
    const std::string plain = reportText(*katsura4(0));
    EXPECT_EQ(plain.find("-- Cores:"), std::string::npos);
    std::string four = reportText(*katsura4(4));
    const std::string line = "-- Cores:       \t4\n";
    ASSERT_NE(four.find(line), std::string::npos);
    four.erase(four.find(line), line.size());
    EXPECT_EQ(four, plain);
}

TEST(SharedCores, SettingsRefuseImpossibleCoresAndHandOffs) {
    struct Case {
        int cores;
        double handOff;
        bool ok;
    };
    const Case cases[] = {{0, 0, true},     {1, 0, true},      {1024, 1.0, true}, {-1, 0, false},
                          {1025, 0, false}, {2, -1e-6, false}, {2, 1.5, false}};
    for (const Case& c : cases) {
        RunSettings s;
        s.cores = c.cores;
        s.handOff = c.handOff;
        if (c.ok) EXPECT_NO_THROW(s.check()) << c.cores << " " << c.handOff;
        else EXPECT_THROW(s.check(), VelmoraError) << c.cores << " " << c.handOff;
    }
}

} // namespace
} // namespace velmora
