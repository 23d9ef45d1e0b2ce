// Processes that share fewer cores than they are, and the hand-off a real
// run pays for waking a waiting process: both off by default, leaving every
// run as it was.
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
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
    // On one core, slave 0's 10 ms reduction from 173 shares the core with
    // slave 1's (placed before it, to 178): 5 ms at half speed do 2.5 ms of
    // it, the other 7.5 take 8 whole ms more, to 186; what follows on
    // slave 0 moves by 3.
    const Example one(1, 0);
    EXPECT_EQ(one.lane(1), alone.lane(1));
    Events expected = alone.lane(0);
    ASSERT_EQ(expected[5], (std::vector<long>{173, 183, Reducing}));
    expected[5][1] = 186;
    expected[6] = {186, 198, SendingResults};
    ASSERT_EQ(expected[7], (std::vector<long>{195, 255, ReceivingUpdates}));
    expected[7] = {198, 258, ReceivingUpdates};
    EXPECT_EQ(one.lane(0), expected);
    EXPECT_GT(one.run.record().computingTime(), alone.run.record().computingTime());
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
