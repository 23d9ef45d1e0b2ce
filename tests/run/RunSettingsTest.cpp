#include "run/RunSettings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace velmora;

namespace {

// Every setting that is not the default has its line, so that a report can
// be run again from its own parameters; a default run has none.
TEST(RunSettings, ParameterLinesNameEverySettingThatIsNotTheDefault) {
    struct Case {
        const char* what;
        void (*change)(RunSettings&);
        const char* lines;
    };
    const Case cases[] = {
        {"defaults", [](RunSettings&) {}, ""},
        {"seconds per byte", [](RunSettings& s) { s.secondsPerByte = 2e-6; }, "-- Byte cost:   \t2e-06 s per byte\n"},
        {"latency", [](RunSettings& s) { s.latency = 0.001; }, "-- Latency:     \t0.001 s\n"},
        {"zero costs",
         [](RunSettings& s) {
             s.secondsPerByte = 0;
             s.latency = 0;
         },
         "-- Byte cost:   \t0 s per byte\n-- Latency:     \t0 s\n"},
        {"unit, cost and both",
         [](RunSettings& s) {
             s.timeUnit = TimeUnit::Microseconds;
             s.costSource = CostSource::Counted;
             s.secondsPerByte = 1e-5;
             s.latency = 0.0001;
         },
         "-- Time unit:   \tus\n-- Cost model:  \tcounted, 15 ns per unit\n-- Byte cost:   \t1e-05 s per byte\n"
         "-- Latency:     \t0.0001 s\n"},
        // A real run measures its message costs: calibrated figures are no setting of it.
        {"real run",
         [](RunSettings& s) {
             s.realRun = "MPI, 3 processes";
             s.timeUnit = TimeUnit::Microseconds;
             s.secondsPerByte = 2.5e-9;
             s.latency = 4e-5;
         },
         "-- Real run:    \tMPI, 3 processes\n-- Time unit:   \tus\n"},
    };
    for (const Case& c : cases) {
        RunSettings s;
        c.change(s);
        EXPECT_EQ(s.parameterLines(), c.lines) << c.what;
    }
}

// The numbers read back exactly, in the fewest digits a person would type.
TEST(RunSettings, ExactNumbersReadBack) {
    for (double v : {3e-07, 0.0003, 2e-06, 0.1, 1.0 / 3, 4000.0, 0.0})
        EXPECT_EQ(std::strtod(exactNumber(v).c_str(), nullptr), v) << exactNumber(v);
    EXPECT_EQ(exactNumber(0.0003), "0.0003");
    EXPECT_EQ(exactNumber(2e-6), "2e-06");
}

} // namespace
