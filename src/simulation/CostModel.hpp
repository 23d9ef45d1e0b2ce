// CostModel: what a message of the simulated run costs — trunc((bytes *
// secondsPerByte + latency) * 1000) whole milliseconds.
#pragma once

#include "run/RunRecord.hpp"
#include "run/RunSettings.hpp"

#include <cstdint>

namespace velmora {

class CostModel {
public:
    explicit CostModel(const RunSettings& settings)
        : secondsPerByte_(settings.secondsPerByte), latency_(settings.latency) {}

    // The cost of a message of `bytes` bytes. Throws "simulated time overflow"
    // when it cannot be represented exactly.
    RunTime messageTime(std::int64_t bytes) const;

private:
    double secondsPerByte_;
    double latency_;
};

} // namespace velmora
