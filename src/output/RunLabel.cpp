/*
 * Builds the short labels that tell runs of one input apart. engineLabel joins the engine switches
 * that are on with "+". settingsLabel compares each setting with a default-constructed
 * RunSettings, joins the differing ones with kSeparator and ends with engineLabel's text. runLabel
 * puts the name in front.
 */
#include "output/RunLabel.hpp"

#include "run/TimeUnit.hpp"

namespace velmora {

namespace {

// A middle dot between two spaces, used both between label parts and between the name and the
// label.
constexpr const char* kSeparator = " \u00b7 ";

} // namespace

std::string engineLabel(const EngineOptions& o) {
    std::string joined;
    // Switches that are off are skipped, and "+" goes only between names: with just sugar and
    // syzygies on, the result is "sugar+syzygies".
    const auto add = [&joined](bool on, const char* name) {
        if (!on) return;
        if (!joined.empty()) joined += '+';
        joined += name;
    };
    add(o.interreduce, "interreduce");
    add(o.sugar, "sugar");
    add(o.syzygies, "syzygies");
    // Classic criteria add nothing; any other criteria add the text criteriaName gives.
    add(o.criteria != PairCriteria::Classic, criteriaName(o.criteria));
    return joined;
}

std::string settingsLabel(const RunSettings& s, const EngineOptions& options) {
    // The defaults come from a fresh RunSettings, so changing a default there changes which
    // settings the label shows.
    const RunSettings defaults;
    std::string label;
    const auto add = [&label](const std::string& part) {
        if (part.empty()) return;
        if (!label.empty()) label += kSeparator;
        label += part;
    };
    if (s.numSlaves != defaults.numSlaves) add(std::to_string(s.numSlaves) + (s.numSlaves == 1 ? " slave" : " slaves"));
    if (s.timeUnit != defaults.timeUnit) add(unitLabel(s.timeUnit));
    // The cost rate is shown only when it differs from the default rate.
    if (s.costSource == CostSource::Counted)
        add(s.nanosPerUnit == defaults.nanosPerUnit ? std::string("counted")
                                                    : "counted " + exactNumber(s.nanosPerUnit) + " ns");
    if (s.masterCost != defaults.masterCost) add(std::string("master ") + masterCostName(s.masterCost));
    if (s.secondsPerByte != defaults.secondsPerByte) add(exactNumber(s.secondsPerByte) + " s/byte");
    if (s.latency != defaults.latency) add("latency " + exactNumber(s.latency) + " s");
    // Cores are shown whenever positive, with no comparison against the default.
    if (s.cores > 0) add(std::to_string(s.cores) + (s.cores == 1 ? " core" : " cores"));
    // add drops empty parts, so an empty engine label leaves no trailing separator.
    add(engineLabel(options));
    return label;
}

std::string runLabel(const std::string& name, const RunSettings& settings, const EngineOptions& options) {
    const std::string label = settingsLabel(settings, options);
    return label.empty() ? name : name + kSeparator + label;
}

} // namespace velmora
