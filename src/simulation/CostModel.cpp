/*
 * Turns measured or counted costs into whole time units, truncating toward zero. It throws through
 * fail when a result is NaN or reaches 2^53 in magnitude. Each method picks its formula from
 * settings copied at construction. The per-kind messageTime falls back to the plain link cost when
 * that kind's calibrated latency is negative.
 */
#include "simulation/CostModel.hpp"

#include "core/VelmoraError.hpp"

#include <cmath>

namespace velmora {

namespace {

// Beyond 2^53 a double no longer holds every whole number: a time would not be exact.
RunTime exactTime(double t) {
    constexpr double kExact = 9007199254740992.0;
    // The test is negated so that NaN fails as well.
    if (!(t > -kExact && t < kExact)) fail("simulated time overflow");
    return static_cast<RunTime>(t);
}

// Measured processor time in whole units, `scale` times over.
RunTime scaledTime(std::int64_t cpuNanos, std::int64_t nanosPerUnit, double scale) {
    // At scale 1, integer division keeps the value exact without going through double: 2,500,000
    // ns at 1,000,000 ns per unit gives 2.
    if (scale == 1) return cpuNanos / nanosPerUnit;
    return exactTime(std::trunc(static_cast<double>(cpuNanos) * scale / static_cast<double>(nanosPerUnit)));
}

// A message of `bytes` bytes at a latency plus seconds per byte, in whole units.
RunTime transferTime(std::int64_t bytes, double secondsPerByte, double latency, double unitsPerSecond) {
    return exactTime(std::trunc((static_cast<double>(bytes) * secondsPerByte + latency) * unitsPerSecond));
}

} // namespace

RunTime CostModel::messageTime(std::int64_t bytes) const {
    return transferTime(bytes, secondsPerByte_, latency_, unitsPerSecond_);
}

RunTime CostModel::messageTime(std::int32_t kind, std::int64_t bytes) const {
    // Any kind other than ReceivingData and SendingResults uses the update cost.
    const RunSettings::MessageCost& m = kind == ReceivingData    ? pairCost_
                                        : kind == SendingResults ? resultCost_
                                                                 : updateCost_;
    if (m.latency < 0) return messageTime(bytes);
    return transferTime(bytes, m.secondsPerByte, m.latency, unitsPerSecond_);
}

RunTime CostModel::reductionTime(std::int64_t cpuNanos, std::int64_t work) const {
    if (!counted_) return scaledTime(cpuNanos, nanosPerUnit_, reductionScale_);
    // Counted work ignores the clock: 2,000 units at 15 ns each over 1,000,000 ns per unit gives
    // 0.03, truncated to 0.
    return exactTime(std::trunc(static_cast<double>(work) * nanosPerWork_ / static_cast<double>(nanosPerUnit_)));
}

RunTime CostModel::handOffTime() const { return exactTime(std::trunc(handOff_ * unitsPerSecond_)); }

RunTime CostModel::masterTime(std::int64_t cpuNanos, std::int64_t units) const {
    switch (master_) {
    case MasterCost::Free: return 0;
    case MasterCost::Measured: return scaledTime(cpuNanos, nanosPerUnit_, masterScale_);
    case MasterCost::Counted:
        return exactTime(std::trunc(static_cast<double>(units) * nanosPerWork_ / static_cast<double>(nanosPerUnit_)));
    }
    // Reached only when master_ holds a value outside the three listed cases.
    return 0;
}

} // namespace velmora
