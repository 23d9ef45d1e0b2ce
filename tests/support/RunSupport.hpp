// Test helpers: a computation of an input list, run to its end by the
// simulated driver with the real clock; a timeline's events as rows.
#pragma once

#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"

#include <memory>
#include <vector>

namespace velmora::testing {

inline std::unique_ptr<Computation> simulated(const BasisList& input, int slaves) {
    RunSettings settings;
    settings.numSlaves = slaves;
    auto c = std::make_unique<Computation>(input, settings);
    SimulatedRun driver;
    c->run(driver, nullptr);
    return c;
}

// Each event as {start, end, kind}, in order: whole timelines compare in one check.
using Events = std::vector<std::vector<long>>;
inline Events eventsOf(const SlaveTimeline& t) {
    Events out;
    for (const RunEvent& e : t.events()) out.push_back({static_cast<long>(e.start), static_cast<long>(e.end), e.kind});
    return out;
}

} // namespace velmora::testing
