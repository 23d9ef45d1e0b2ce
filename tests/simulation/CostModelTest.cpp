#include "simulation/CostModel.hpp"
#include "core/VelmoraError.hpp"
#include "run/RunSettings.hpp"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(MessageTime, CostModel) {
    struct Row {
        double secondsPerByte;
        int bytes, ms;
    };
    const Row rows[] = {
        {3e-07, 0, 0},   {3e-07, 2333, 0},  {3e-07, 2334, 1}, {3e-07, 12, 0},
        {0.001, 20, 20}, {0.001, 100, 100}, {0.001, 0, 0},
    };
    for (const Row& r : rows) {
        RunSettings settings;
        settings.secondsPerByte = r.secondsPerByte;
        EXPECT_EQ(CostModel(settings).messageTime(r.bytes), r.ms) << r.secondsPerByte << " x " << r.bytes;
    }
    // Truncation toward zero: a negative setting gives negative costs.
    RunSettings negative;
    negative.secondsPerByte = -0.001;
    EXPECT_EQ(CostModel(negative).messageTime(10), -9);
}

} // namespace

namespace {

// A run's own costs for its prediction: each kind of message its own cost,
// reductions and the master's work scaled; the defaults change nothing.
TEST(CalibratedCosts, EachKindItsOwnCostAndScaledTimes) {
    RunSettings plain;
    plain.timeUnit = TimeUnit::Microseconds;
    plain.latency = 2e-6;
    plain.secondsPerByte = 1e-9;
    plain.masterCost = MasterCost::Measured;
    RunSettings calibrated = plain;
    calibrated.pairCost = {5.5e-6, 0};
    calibrated.resultCost = {1e-6, 1e-8};
    calibrated.reductionScale = 1.5;
    calibrated.masterScale = 0.5;
    const CostModel a(plain), b(calibrated);
    struct Row {
        std::int32_t kind;
        std::int64_t bytes;
        RunTime plainUs, calibratedUs;
    };
    const Row rows[] = {
        // Times in whole microseconds, truncated: 2.5 us is 2.
        {ReceivingData, 500, 2, 5},     {ReceivingData, 4500, 6, 5}, // a pair: its mean, whatever its size
        {SendingResults, 150, 2, 2},    {SendingResults, 1550, 3, 16},
        {ReceivingUpdates, 1500, 3, 3}, // not calibrated: the plain cost
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(a.messageTime(r.kind, r.bytes), r.plainUs) << r.bytes;
        EXPECT_EQ(a.messageTime(r.kind, r.bytes), a.messageTime(r.bytes));
        EXPECT_EQ(b.messageTime(r.kind, r.bytes), r.calibratedUs) << r.bytes;
    }
    // 10.5 us of processor time: 10 whole ones as measured, 15.75 and 5.25 scaled.
    EXPECT_EQ(a.reductionTime(10500, 0), 10);
    EXPECT_EQ(b.reductionTime(10500, 0), 15);
    EXPECT_EQ(a.masterTime(10500, 0), 10);
    EXPECT_EQ(b.masterTime(10500, 0), 5);
    // A counted run reads no clock, and no scale either.
    calibrated.costSource = plain.costSource = CostSource::Counted;
    EXPECT_EQ(CostModel(calibrated).reductionTime(10500, 1000), CostModel(plain).reductionTime(10500, 1000));
}

TEST(CalibratedCosts, SettingsRefuseImpossibleOnes) {
    struct Case {
        RunSettings::MessageCost cost;
        double scale;
        bool ok;
    };
    const Case cases[] = {{{-1, 0}, 1, true},   {{0, 0}, 1e-3, true},   {{1, 4000}, 1000, true},
                          {{1.5, 0}, 1, false}, {{0, -1e-9}, 1, false}, {{0, 4001}, 1, false},
                          {{0, 0}, 0, false},   {{0, 0}, 1001, false},  {{0, 0}, -1, false}};
    for (const Case& c : cases) {
        RunSettings s;
        s.updateCost = c.cost;
        s.masterScale = c.scale;
        if (c.ok) EXPECT_NO_THROW(s.check()) << c.cost.latency << " " << c.cost.secondsPerByte << " " << c.scale;
        else EXPECT_THROW(s.check(), VelmoraError) << c.cost.latency << " " << c.cost.secondsPerByte << " " << c.scale;
    }
}

} // namespace
