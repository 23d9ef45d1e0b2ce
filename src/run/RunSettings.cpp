/*
 * Names and parses the master's cost and validates run settings by throwing on the first value out
 * of range. It also writes the report lines for every non-default setting, using numbers that read
 * back exactly. check negates each comparison so that a NaN fails it as well.
 */
#include "run/RunSettings.hpp"

#include "core/VelmoraError.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

std::string exactNumber(double value) {
    // Fifteen digits read back exactly for every value a person types
    // (0.0003, not 0.00029999999999999997); seventeen otherwise.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    // If fifteen significant digits don't survive strtod unchanged, seventeen are used, which
    // suffice for any double.
    if (std::strtod(text, nullptr) != value) std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

const char* masterCostName(MasterCost cost) {
    switch (cost) {
    case MasterCost::Measured: return "measured";
    case MasterCost::Counted: return "counted";
    // Free falls out of the switch to the shared return, which also answers for any value outside
    // the enum.
    case MasterCost::Free: break;
    }
    return "free";
}

bool parseMasterCost(const std::string& text, MasterCost& out) {
    // Only the exact lowercase names match. "Free" or " free" return false and leave out
    // untouched.
    for (MasterCost c : {MasterCost::Free, MasterCost::Measured, MasterCost::Counted})
        if (text == masterCostName(c)) {
            out = c;
            return true;
        }
    return false;
}

const char* secondsPerByteProblem(double secondsPerByte) {
    // Written so that NaN is refused too.
    if (!(secondsPerByte >= 0)) return "Seconds per byte must not be negative.";
    if (!(secondsPerByte <= RunSettings::kMaxSecondsPerByte))
        return "Seconds per byte must be at most 4000: larger message costs could not be kept exact.";
    return nullptr;
}

void RunSettings::check() const {
    char text[128];
    if (const char* problem = secondsPerByteProblem(secondsPerByte)) fail(problem);
    // Zero is accepted here and means one core per process.
    if (cores < 0 || cores > kMaxCores) fail("the number of cores must be from 1 to 1024 (0: one per process)");
    if (!(handOff >= 0.0 && handOff <= 1.0)) fail("the hand-off delay must be from 0 to 1 s");
    for (const MessageCost& m : {pairCost, resultCost, updateCost})
        if (!(m.latency <= 1.0 && m.secondsPerByte >= 0.0 && m.secondsPerByte <= kMaxSecondsPerByte))
            fail("a calibrated message cost must be at most 1 s plus 0 to 4000 s per byte");
    for (double scale : {reductionScale, masterScale})
        if (!(scale > 0.0 && scale <= 1000.0)) fail("a calibrated time scale must be above 0 and at most 1000");
    if (!(nanosPerUnit >= 0.0 && nanosPerUnit <= kMaxNanosPerUnit)) {
        std::snprintf(text, sizeof text, "nanoseconds per unit of work must be a number from 0 to %g",
                      kMaxNanosPerUnit);
        fail(text);
    }
}

std::string RunSettings::parameterLines() const {
    std::string lines;
    if (!realRun.empty()) lines += "-- Real run:    \t" + realRun + "\n";
    if (timeUnit != TimeUnit::Milliseconds) lines += std::string("-- Time unit:   \t") + unitName(timeUnit) + "\n";
    // The counted cost model and the counted master cost both print nanosPerUnit, the one rate
    // they share.
    if (costSource == CostSource::Counted) {
        char text[96];
        std::snprintf(text, sizeof text, "-- Cost model:  \tcounted, %g ns per unit\n", nanosPerUnit);
        lines += text;
    }
    // The message costs a simulation charged; a real run measures its own.
    if (realRun.empty() && secondsPerByte != kDefaultSecondsPerByte)
        lines += "-- Byte cost:   \t" + exactNumber(secondsPerByte) + " s per byte\n";
    // This compares exactly against the default, so any other latency, however close, is written.
    if (realRun.empty() && latency != kLatency) lines += "-- Latency:     \t" + exactNumber(latency) + " s\n";
    if (masterCost == MasterCost::Measured) lines += "-- Master cost: \tmeasured\n";
    if (masterCost == MasterCost::Counted) {
        char text[96];
        std::snprintf(text, sizeof text, "-- Master cost: \tcounted, %g ns per unit\n", nanosPerUnit);
        lines += text;
    }
    // Cores appear only when set; 0 writes no line.
    if (cores > 0) lines += "-- Cores:       \t" + std::to_string(cores) + "\n";
    return lines;
}

} // namespace velmora
