/*
 * Checks that reportFileName builds a report's path from the input path, the run settings, the
 * engine options and the kind of run, using a table of cases. Each case changes freshly defaulted
 * settings through a lambda, so the expected name shows only what that lambda changed. Inputs
 * without a lowercase ".in" suffix get an empty name. The short form that takes only a slave count
 * is checked last.
 */
#include "output/ReportFileName.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

namespace {

// One name per run: the defaults keep NAME.sN.out, every other choice is
// named, so that runs with other settings do not overwrite each other.
TEST(ReportFileName, NamesTheSettingsThatDifferFromTheDefaults) {
    // One case: an input path, a change applied to default settings and options, the kind of run,
    // and the name expected ("" where no report name is given).
    struct Case {
        const char* input;
        std::function<void(RunSettings&, EngineOptions&)> change;
        ReportKind kind;
        const char* name;
    };
    // Leaves every default, so the name carries only the default slave count, as "s10".
    const auto none = [](RunSettings&, EngineOptions&) {};
    const Case cases[] = {
        {"/a/b/cyclic5.in", none, ReportKind::Simulated, "/a/b/cyclic5.s10.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.numSlaves = 4; }, ReportKind::Simulated, "k.s4.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.timeUnit = TimeUnit::Microseconds; }, ReportKind::Simulated,
         "k.s10.us.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.costSource = CostSource::Counted; }, ReportKind::Simulated,
         "k.s10.counted.out"},
        {"k.in",
         [](RunSettings& s, EngineOptions&) {
             // Counted costs also name the time per unit: 20 ns adds "20ns" right after "counted".
             s.costSource = CostSource::Counted;
             s.nanosPerUnit = 20;
         },
         ReportKind::Simulated, "k.s10.counted20ns.out"},
        // The time per unit of work counts only for counted costs.
        {"k.in", [](RunSettings& s, EngineOptions&) { s.nanosPerUnit = 20; }, ReportKind::Simulated, "k.s10.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.secondsPerByte = 1e-5; }, ReportKind::Simulated,
         "k.s10.spb1e-05.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.secondsPerByte = 0; }, ReportKind::Simulated, "k.s10.spb0.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.latency = 0.001; }, ReportKind::Simulated,
         "k.s10.lat0.001.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.masterCost = MasterCost::Counted; }, ReportKind::Simulated,
         "k.s10.master-counted.out"},
        {"k.in", [](RunSettings& s, EngineOptions&) { s.masterCost = MasterCost::Measured; }, ReportKind::Simulated,
         "k.s10.master-measured.out"},
        {"k.in",
         [](RunSettings&, EngineOptions& o) {
             o.sugar = true;
             o.criteria = PairCriteria::GebauerMoeller;
         },
         ReportKind::Simulated, "k.s10.sugar+gm.out"},
        {"k.in",
         [](RunSettings& s, EngineOptions& o) {
             // Settings come before options in the name: slave count, time unit, cost source, then
             // the options joined with "+".
             s.numSlaves = 4;
             s.timeUnit = TimeUnit::Microseconds;
             s.costSource = CostSource::Counted;
             // The aggregate sets every option at once; the name lists them as interreduce, sugar,
             // syzygies, gm.
             o = {true, true, true, PairCriteria::GebauerMoeller};
         },
         ReportKind::Simulated, "k.s4.us.counted.interreduce+sugar+syzygies+gm.out"},
        // A real run keeps microseconds and measures its costs: only its engine is a choice.
        {"k.in", none, ReportKind::Real, "k.mpi10.out"},
        {"k.in",
         [](RunSettings& s, EngineOptions& o) {
             // For a real run, the time unit, byte cost and latency set here leave no mark in the
             // name; only the slave count after "mpi" and the syzygies option appear.
             s.numSlaves = 3;
             s.timeUnit = TimeUnit::Microseconds;
             s.secondsPerByte = 2e-9;
             s.latency = 4e-6;
             o.syzygies = true;
         },
         ReportKind::Real, "k.mpi3.syzygies.out"},
        // Never beside anything but an input file.
        {"x.IN", none, ReportKind::Simulated, ""},
        {"result.txt", [](RunSettings& s, EngineOptions&) { s.timeUnit = TimeUnit::Microseconds; },
         ReportKind::Simulated, ""},
        {"in", none, ReportKind::Real, ""},
    };
    // Each case starts again from defaults, so no change carries over into the next one; the
    // streamed name tells which case failed.
    for (const Case& c : cases) {
        RunSettings settings;
        EngineOptions options;
        c.change(settings, options);
        EXPECT_EQ(reportFileName(c.input, settings, options, c.kind), c.name) << c.name;
    }
    // The short form keeps the ".in" rule, giving "" for a ".txt" input.
    EXPECT_EQ(reportFileName("sample.in", 7), "sample.s7.out");
    EXPECT_EQ(reportFileName("sample.txt", 7), "");
}

} // namespace
