/*
 * Checks the labels built from run settings and engine options. settingsLabel names only what
 * differs from the defaults, joined by middle dots in a fixed order, and runLabel puts the input
 * file's name before it. Each case changes fresh default settings through a function that captures
 * nothing, then checks both labels. When the engine label is not empty, it also checks that the
 * report file name ends with that label followed by ".out".
 */
#include "output/RunLabel.hpp"
#include "output/ReportFileName.hpp"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The label names exactly the settings that differ from the defaults, in
// one order; the report names use the same words for the engine's switches.
TEST(RunLabel, NamesTheSettingsThatAreNotTheDefaults) {
    struct Case {
        const char* what;
        void (*change)(RunSettings&, EngineOptions&);
        const char* label;
    };
    const Case cases[] = {
        {"defaults", [](RunSettings&, EngineOptions&) {}, ""},
        {"one slave", [](RunSettings& s, EngineOptions&) { s.numSlaves = 1; }, "1 slave"},
        {"everything",
         [](RunSettings& s, EngineOptions& o) {
             s.numSlaves = 4;
             s.timeUnit = TimeUnit::Microseconds;
             s.costSource = CostSource::Counted;
             o.sugar = true;
             o.criteria = PairCriteria::GebauerMoeller;
         },
         "4 slaves \u00b7 \u00b5s \u00b7 counted \u00b7 sugar+gm"},
        {"costs",
         [](RunSettings& s, EngineOptions& o) {
             s.costSource = CostSource::Counted;
             s.nanosPerUnit = 20;
             s.secondsPerByte = 2e-6;
             s.latency = 0.001;
             o.interreduce = true;
             o.syzygies = true;
         },
         "counted 20 ns \u00b7 2e-06 s/byte \u00b7 latency 0.001 s \u00b7 interreduce+syzygies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunSettings s;
        EngineOptions o;
        c.change(s, o);
        EXPECT_EQ(settingsLabel(s, o), c.label);
        EXPECT_EQ(runLabel("katsura7.in", s, o),
                  *c.label ? "katsura7.in \u00b7 " + std::string(c.label) : "katsura7.in");
        const std::string engine = engineLabel(o);
        const std::string name = reportFileName("k.in", s, o);
        if (!engine.empty()) {
            // The 4 is the length of ".out", so this substring is the engine label and the
            // extension at the end of the name.
            EXPECT_EQ(name.substr(name.size() - engine.size() - 4), engine + ".out") << name;
        }
    }
}

} // namespace
