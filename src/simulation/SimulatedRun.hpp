// SimulatedRun: the run driver that simulates one master and N slaves on the
// calling thread. The algebra is real; time is virtual: each message costs
// what the cost model says, each reduction the processor time it took or its
// counted work, as the settings say.
#pragma once

#include "run/RunDriver.hpp"
#include "run/SlaveTask.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

class Master;
struct SPair;

class SimulatedRun final : public RunDriver {
public:
    // Seams that tests replace; empty members take the real ones.
    struct Seams {
        // Processor time of the calling thread, in nanoseconds. Default: the
        // thread's own CPU clock (other threads of the process are not charged).
        std::function<std::int64_t()> cpuClockNanos;
        // The slave's answer to a pair that went out with `message` (its
        // s-polynomial or its stored result). Default: reducePair by the
        // basis. No answer: the slave is gone (its pair goes out again).
        std::function<std::optional<SlaveAnswer>(const SPair&, const ByteForm& message)> slaveWork;
        // Told after the master has taken in a slave's answer (or its loss).
        std::function<void(const Master&, int slave, const SPair&)> answered;
    };

    SimulatedRun() = default;
    explicit SimulatedRun(Seams seams) : seams_(std::move(seams)) {}

    void run(Computation& c, ViewNotifier* notifier) override;
    std::string_view kind() const override { return "simulated"; }

private:
    Seams seams_;
};

} // namespace velmora
