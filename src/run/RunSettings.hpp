// RunSettings: how a master/slaves run is carried out and charged — the
// number of slaves, the message cost (seconds per byte plus a fixed latency),
// the unit the run's times are kept in, and where a reduction's cost comes
// from. Values, passed to a Computation before its run.
#pragma once

#include "run/TimeUnit.hpp"

#include <string>

namespace velmora {

// Where a reduction's cost comes from: the processor time it really took, or
// a count of the work it did times a fixed time per unit of work, which makes
// a run depend on nothing but its input and settings.
enum class CostSource { Measured, Counted };
// What the master's own work (handing pairs out, taking results in, forming
// new pairs) costs on the simulated clock: nothing and no time (free), the
// processor time it took (measured), or a count of the words and pairs it
// handled times the time per unit of counted work (counted).
enum class MasterCost { Free, Measured, Counted };

// "free", "measured" or "counted".
const char* masterCostName(MasterCost cost);
// Reads a name masterCostName gives; false for any other text.
bool parseMasterCost(const std::string& text, MasterCost& out);

// Null when secondsPerByte can be a run's setting; otherwise the message that
// refuses it, the same for the batch tool, the settings dialog and the engine.
// A negative cost would make messages end before they start; beyond the
// largest cost the run's times could no longer be exact.
const char* secondsPerByteProblem(double secondsPerByte);

// The shortest text of `value` that reads back as exactly `value`
// ("0.0003", "2e-06"): settings written so that they can be typed again.
std::string exactNumber(double value);

struct RunSettings {
    static constexpr int kDefaultSlaves = 10;
    static constexpr double kDefaultSecondsPerByte = 3e-07;
    static constexpr double kLatency = 0.0003;
    // The largest seconds per byte whose messages all cost a representable
    // time: a message of 2^31 - 1 bytes then stays under 2^53 ms.
    static constexpr double kMaxSecondsPerByte = 4000.0;
    // Nanoseconds charged per unit of counted work (one reducer term
    // multiplied and merged, or one step) unless a run says otherwise.
    // Chosen as the median, over the bench set run with one slave, of the
    // measured processor time per counted unit on the machine the engine is
    // developed on (13 to 45 ns, median 15).
    static constexpr double kDefaultNanosPerUnit = 15.0;
    static constexpr double kMaxNanosPerUnit = 1e9;
    static constexpr int kMaxCores = 1024;

    int numSlaves = kDefaultSlaves;
    double secondsPerByte = kDefaultSecondsPerByte;
    double latency = kLatency;
    TimeUnit timeUnit = TimeUnit::Milliseconds;
    CostSource costSource = CostSource::Measured;
    double nanosPerUnit = kDefaultNanosPerUnit;
    MasterCost masterCost = MasterCost::Free;
    // The cores the master and the slaves share; 0: each has one of its own.
    // With fewer cores than processes, work done while more processes work
    // than there are cores is slowed to the cores' share.
    int cores = 0;
    // Seconds a message handed to a waiting process takes beyond its cost
    // before that process acts on it (waking it, getting it a core): a
    // pair handed out and an answer sent back are charged it, updates are
    // not. Measured by a real run for its prediction; 0 otherwise.
    double handOff = 0;
    // What a real run's own records say of its costs beyond the above, for
    // its prediction (a simulated run keeps the defaults, which change
    // nothing): what each kind of message costs the slave that takes part
    // in it (a negative latency: the message cost above), and how many times
    // the simulation's own measured time the slaves' reductions and the
    // master's work took.
    struct MessageCost {
        double latency = -1;
        double secondsPerByte = 0;
    };
    MessageCost pairCost, resultCost, updateCost;
    double reductionScale = 1;
    double masterScale = 1;
    // Whether the master takes in the result at the head of the queue, once
    // it has come back, before it hands out more pairs, as the real master
    // does (a pair handed out first goes out against the older basis).
    bool takeInFirst = false;
    // How a real run was carried out (processes and hosts); empty for the
    // simulation, whose reports then read as they always have.
    std::string realRun;

    // Throws VelmoraError for a seconds per byte or a time per unit of work
    // that is negative, not a number or too large for the run's times to be exact.
    void check() const;
    // The lines a report adds to its parameters for the settings that are
    // not the defaults (real run, time unit, cost model, for a simulated run
    // the seconds per byte and the latency, master's cost, cores), so that the
    // report tells how to run it again; empty for a default simulated run.
    std::string parameterLines() const;
};

} // namespace velmora
