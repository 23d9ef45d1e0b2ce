#include "output/ReportFileName.hpp"

#include <cstdio>

namespace velmora {

namespace {

const std::string kInputSuffix = ".in";

// "%g": short, and exact enough to tell settings apart.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string engineName(const EngineOptions& o) {
    std::string joined;
    const auto add = [&joined](bool on, const char* name) {
        if (!on) return;
        if (!joined.empty()) joined += '+';
        joined += name;
    };
    add(o.interreduce, "interreduce");
    add(o.sugar, "sugar");
    add(o.syzygies, "syzygies");
    add(o.criteria != PairCriteria::Classic, criteriaName(o.criteria));
    return joined;
}

bool isInput(const std::string& path) {
    return path.size() >= kInputSuffix.size() &&
           path.compare(path.size() - kInputSuffix.size(), kInputSuffix.size(), kInputSuffix) == 0;
}

} // namespace

std::string reportFileName(const std::string& inputPath, int slaves) {
    RunSettings settings;
    settings.numSlaves = slaves;
    return reportFileName(inputPath, settings, EngineOptions{});
}

std::string reportFileName(const std::string& inputPath, const RunSettings& settings, const EngineOptions& options,
                           ReportKind kind) {
    if (!isInput(inputPath)) return {};
    const RunSettings defaults;
    std::string name = inputPath.substr(0, inputPath.size() - kInputSuffix.size()) + (kind == ReportKind::Real ? ".mpi" : ".s") + std::to_string(settings.numSlaves);
    if (kind == ReportKind::Simulated) {
        if (settings.timeUnit != defaults.timeUnit) name += std::string(".") + unitName(settings.timeUnit);
        if (settings.costSource == CostSource::Counted) {
            name += ".counted";
            if (settings.nanosPerUnit != defaults.nanosPerUnit) name += number(settings.nanosPerUnit) + "ns";
        }
        if (settings.secondsPerByte != defaults.secondsPerByte) name += ".spb" + number(settings.secondsPerByte);
        if (settings.latency != defaults.latency) name += ".lat" + number(settings.latency);
    }
    if (const std::string engine = engineName(options); !engine.empty()) name += "." + engine;
    return name + ".out";
}

} // namespace velmora
