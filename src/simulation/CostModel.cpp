#include "simulation/CostModel.hpp"

#include "core/VelmoraError.hpp"

#include <cmath>

namespace velmora {

namespace {

// Beyond 2^53 a double no longer holds every whole number: a time would not be exact.
RunTime exactTime(double t) {
    constexpr double kExact = 9007199254740992.0;
    if (!(t > -kExact && t < kExact)) fail("simulated time overflow");
    return static_cast<RunTime>(t);
}

} // namespace

RunTime CostModel::messageTime(std::int64_t bytes) const {
    return exactTime(std::trunc((static_cast<double>(bytes) * secondsPerByte_ + latency_) * unitsPerSecond_));
}

RunTime CostModel::reductionTime(std::int64_t cpuNanos, std::int64_t work) const {
    if (!counted_) return cpuNanos / nanosPerUnit_;
    return exactTime(std::trunc(static_cast<double>(work) * nanosPerWork_ / static_cast<double>(nanosPerUnit_)));
}

RunTime CostModel::handOffTime() const { return exactTime(std::trunc(handOff_ * unitsPerSecond_)); }

RunTime CostModel::masterTime(std::int64_t cpuNanos, std::int64_t units) const {
    switch (master_) {
    case MasterCost::Free: return 0;
    case MasterCost::Measured: return cpuNanos / nanosPerUnit_;
    case MasterCost::Counted:
        return exactTime(std::trunc(static_cast<double>(units) * nanosPerWork_ / static_cast<double>(nanosPerUnit_)));
    }
    return 0;
}

} // namespace velmora
