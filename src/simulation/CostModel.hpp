// CostModel: what the simulated run charges. A message costs trunc((bytes *
// secondsPerByte + latency) * units per second) whole units; a reduction
// costs the processor time it took, or its counted work times the time per
// unit of work, truncated to whole units; the master's own work costs
// nothing, or likewise its processor time or its counted work.
#pragma once

#include "run/RunRecord.hpp"
#include "run/RunSettings.hpp"

#include <cstdint>

namespace velmora {

class CostModel {
public:
    explicit CostModel(const RunSettings& settings)
        : secondsPerByte_(settings.secondsPerByte), latency_(settings.latency),
          unitsPerSecond_(static_cast<double>(unitsPerSecond(settings.timeUnit))),
          nanosPerUnit_(static_cast<std::int64_t>(1000000000 / unitsPerSecond(settings.timeUnit))),
          counted_(settings.costSource == CostSource::Counted), nanosPerWork_(settings.nanosPerUnit),
          master_(settings.masterCost), handOff_(settings.handOff), pairCost_(settings.pairCost),
          resultCost_(settings.resultCost), updateCost_(settings.updateCost), reductionScale_(settings.reductionScale),
          masterScale_(settings.masterScale) {}

    // The cost of a message of `bytes` bytes. Throws "simulated time overflow"
    // when it cannot be represented exactly.
    RunTime messageTime(std::int64_t bytes) const;
    // What a message of `kind` (ReceivingData, SendingResults or
    // ReceivingUpdates) costs its slave: its calibrated cost where the
    // settings give one, messageTime otherwise.
    RunTime messageTime(std::int32_t kind, std::int64_t bytes) const;
    // The cost of a reduction that took `cpuNanos` of processor time and did
    // `work` units of counted work.
    RunTime reductionTime(std::int64_t cpuNanos, std::int64_t work) const;
    bool counted() const { return counted_; }
    // The cost of a piece of the master's own work that took `cpuNanos` of
    // processor time and handled `units` of counted work; 0 when the master
    // works for free.
    RunTime masterTime(std::int64_t cpuNanos, std::int64_t units) const;
    MasterCost master() const { return master_; }
    // What a hand-off costs beyond its message (see RunSettings::handOff).
    RunTime handOffTime() const;
    // Whether the master's work is charged, and whether it needs the clock.
    bool chargesMaster() const { return master_ != MasterCost::Free; }
    bool measuresMaster() const { return master_ == MasterCost::Measured; }

private:
    double secondsPerByte_;
    double latency_;
    double unitsPerSecond_;
    std::int64_t nanosPerUnit_; // nanoseconds per time unit
    bool counted_;
    double nanosPerWork_; // nanoseconds per unit of counted work
    MasterCost master_;
    double handOff_;
    RunSettings::MessageCost pairCost_, resultCost_, updateCost_;
    double reductionScale_;
    double masterScale_;
};

} // namespace velmora
