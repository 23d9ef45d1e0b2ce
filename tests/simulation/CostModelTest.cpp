#include "simulation/CostModel.hpp"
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
