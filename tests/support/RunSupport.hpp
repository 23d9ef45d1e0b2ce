// Test helper: a computation of an input list, run to its end by the
// simulated driver with the real clock.
#pragma once

#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"

#include <memory>

namespace velmora::testing {

inline std::unique_ptr<Computation> simulated(const BasisList& input, int slaves) {
    RunSettings settings;
    settings.numSlaves = slaves;
    auto c = std::make_unique<Computation>(input, settings);
    SimulatedRun driver;
    c->run(driver, nullptr);
    return c;
}

} // namespace velmora::testing
