/*
 * Builds a report's file name from the input path. The ".in" suffix is replaced by the run kind
 * and slave count, followed by one part per non-default setting of a simulated run, then the
 * engine label, then ".out". A path without the suffix gives an empty name.
 */
#include "output/ReportFileName.hpp"

#include "output/RunLabel.hpp"

#include <cstdio>

namespace velmora {

namespace {

const std::string kInputSuffix = ".in";

// "%g": short, and exact enough to tell settings apart.
std::string number(double value) {
    char text[32];
    // %g keeps six significant digits and switches to exponent form for small values, such as
    // 1e-05.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool isInput(const std::string& path) {
    return path.size() >= kInputSuffix.size() &&
           path.compare(path.size() - kInputSuffix.size(), kInputSuffix.size(), kInputSuffix) == 0;
}

} // namespace

std::string reportFileName(const std::string& inputPath, int slaves) {
    RunSettings settings;
    settings.numSlaves = slaves;
    // Uses the default settings with only the slave count set; for example, "runs/x.in" with 4
    // slaves gives a name starting "runs/x.s4".
    return reportFileName(inputPath, settings, EngineOptions{});
}

std::string reportFileName(const std::string& inputPath, const RunSettings& settings, const EngineOptions& options,
                           ReportKind kind) {
    if (!isInput(inputPath)) return {};
    const RunSettings defaults;
    std::string name = inputPath.substr(0, inputPath.size() - kInputSuffix.size()) +
                       (kind == ReportKind::Real ? ".mpi" : ".s") + std::to_string(settings.numSlaves);
    // A real run skips these parts, so its name holds only the kind, the count and the engine
    // label.
    if (kind == ReportKind::Simulated) {
        if (settings.timeUnit != defaults.timeUnit) name += std::string(".") + unitName(settings.timeUnit);
        if (settings.costSource == CostSource::Counted) {
            name += ".counted";
            if (settings.nanosPerUnit != defaults.nanosPerUnit) name += number(settings.nanosPerUnit) + "ns";
        }
        if (settings.secondsPerByte != defaults.secondsPerByte) name += ".spb" + number(settings.secondsPerByte);
        if (settings.latency != defaults.latency) name += ".lat" + number(settings.latency);
        if (settings.masterCost != MasterCost::Free)
            name += std::string(".master-") + masterCostName(settings.masterCost);
        if (settings.cores > 0) name += ".cores" + std::to_string(settings.cores);
    }
    if (const std::string engine = engineLabel(options); !engine.empty()) name += "." + engine;
    return name + ".out";
}

} // namespace velmora
