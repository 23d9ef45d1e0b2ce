#include "simulation/CostModel.hpp"

#include "core/VelmoraError.hpp"

#include <cmath>

namespace velmora {

RunTime CostModel::messageTime(std::int64_t bytes) const {
    const double ms = std::trunc((static_cast<double>(bytes) * secondsPerByte_ + latency_) * 1000.0);
    // Beyond 2^53 a double no longer holds every whole number: the time
    // would not be exact.
    constexpr double kExact = 9007199254740992.0;
    if (!(ms > -kExact && ms < kExact)) fail("simulated time overflow");
    return static_cast<RunTime>(ms);
}

} // namespace velmora
