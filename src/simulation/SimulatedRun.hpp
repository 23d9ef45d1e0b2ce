// SimulatedRun: the run driver that simulates one master and N slaves on the
// calling thread. The algebra is real; time is virtual: each message costs
// what the cost model says, each reduction the processor time it took.
#pragma once

#include "run/RunDriver.hpp"

#include <cstdint>
#include <functional>

namespace velmora {

struct SPair;

class SimulatedRun final : public RunDriver {
public:
    // Seams that tests replace; empty members take the real ones.
    struct Seams {
        // Processor time of the calling thread, in nanoseconds. Default: the
        // thread's own CPU clock (other threads of the process are not charged).
        std::function<std::int64_t()> cpuClockNanos;
        // The slave's work on one pair; returns its reduction steps. Default:
        // reducePair by the basis.
        std::function<int(SPair&)> slaveWork;
    };

    SimulatedRun() = default;
    explicit SimulatedRun(Seams seams) : seams_(std::move(seams)) {}

    void run(Computation& c, ViewNotifier* notifier) override;
    std::string_view kind() const override { return "simulated"; }

private:
    Seams seams_;
};

} // namespace velmora
