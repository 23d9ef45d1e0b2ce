// RunLabel: the few words that tell runs of one input apart — every setting
// that is not the default, in one order, as the batch summary, the window
// title and the report names say them ("4 slaves · µs · counted · sugar+gm").
#pragma once

#include "groebner/EngineOptions.hpp"
#include "run/RunSettings.hpp"

#include <string>

namespace velmora {

// The engine's switches that are on, joined by "+" in a fixed order
// ("interreduce+sugar+syzygies+gm"); empty for the classic algorithm.
std::string engineLabel(const EngineOptions& options);

// The settings and switches that differ from the defaults, joined by " · "
// (UTF-8): the slave count ("4 slaves"), the time unit ("µs"), the cost model
// ("counted", "counted 20 ns"), the seconds per byte ("2e-06 s/byte"), the
// latency ("latency 0.001 s"), then engineLabel. Empty at the defaults.
std::string settingsLabel(const RunSettings& settings, const EngineOptions& options);

// `name`, then " · " and settingsLabel when there is one: at the defaults
// just `name`.
std::string runLabel(const std::string& name, const RunSettings& settings, const EngineOptions& options);

} // namespace velmora
