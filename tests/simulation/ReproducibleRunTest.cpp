// Runs in microseconds and with counted costs: what they record, that a
// counted run depends on nothing but its input and settings, and that the
// defaults still write the report they always wrote.
#include "core/VelmoraError.hpp"
#include "output/Report.hpp"
#include "run/Computation.hpp"
#include "run/SlaveTask.hpp"
#include "simulation/SimulatedRun.hpp"
#include "support/ScriptedRun.hpp"
#include "text/InputReader.hpp"
#include "text/MessageCodec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using testing::lines;
using testing::reportText;

// Joins the compile-time source directory with examples/ and the given file name, so the tests
// read the example inputs from the source tree wherever they run.
std::string examplePath(const char* name) { return std::string(VELMORA_SOURCE_DIR) + "/examples/" + name; }

// Reads the example with the given settings and runs it to its end on a simulated driver with no
// notifier; the returned computation still owns its record and basis, which the tests inspect
// afterwards.
std::unique_ptr<Computation> computed(const char* example, RunSettings settings) {
    auto c = Computation::fromFile(examplePath(example), settings);
    SimulatedRun driver;
    c->run(driver, nullptr);
    return c;
}

// Settings for a counted run: only the slave count, the time unit and the cost source change, so
// every other field, the per-unit rate included, keeps its default; the reports below show that
// rate as 15 ns per unit.
RunSettings counted(int slaves, TimeUnit unit = TimeUnit::Microseconds) {
    RunSettings s;
    s.numSlaves = slaves;
    s.timeUnit = unit;
    s.costSource = CostSource::Counted;
    return s;
}

TEST(CountedRun, SameFileAndSettingsGiveTheSameReportUnderLoad) {
    // Another thread keeps a core busy meanwhile: a measured run would feel it.
    std::atomic<bool> stop{false};
    // The volatile counter keeps the loop from being optimised away, so this thread really spins
    // on a core until stop is set after both rounds.
    std::thread busy([&stop] {
        volatile unsigned long spin = 0;
        while (!stop) spin = spin + 1;
    });
    std::vector<std::string> reports;
    for (int round = 0; round < 2; ++round) {
        std::string text;
        // Each round runs the whole computation on a newly started thread and joins it before
        // keeping the text, so the two reports come from separate threads as well as separate
        // runs.
        std::thread worker([&text] { text = reportText(*computed("katsura5.in", counted(10))); });
        worker.join();
        reports.push_back(text);
    }
    stop = true;
    busy.join();
    EXPECT_EQ(reports[0], reports[1]);
    const std::vector<std::string> l = lines(reports[0]);
    // These settings add lines after the three option lines, so index 4 holds the unit and 5 the
    // cost model; in a default run index 4 is already the main-results header.
    EXPECT_EQ(l[4], "-- Time unit:   \tus");
    EXPECT_EQ(l[5], "-- Cost model:  \tcounted, 15 ns per unit");
}

TEST(CountedRun, OneSlaveReducesTheSamePairsWithTheSameStepsAsAMeasuredRun) {
    for (const char* example : {"cyclic5.in", "katsura5.in", "weyl2.in", "pbw2.in"}) {
        SCOPED_TRACE(example);
        RunSettings measured;
        measured.numSlaves = 1;
        const auto a = computed(example, measured);
        // The counted run uses milliseconds; only counts and texts are compared, so the two clocks
        // need not agree.
        const auto b = computed(example, counted(1, TimeUnit::Milliseconds));
        EXPECT_EQ(a->record().spairsReduced(), b->record().spairsReduced());
        EXPECT_EQ(a->record().reductionsMade(), b->record().reductionsMade());
        EXPECT_EQ(a->gbasis().basis().size(), b->gbasis().basis().size());
        // One slave accepts in queue order: the bases are the same texts.
        const std::vector<std::string> ra = lines(reportText(*a)), rb = lines(reportText(*b));
        // Cuts a report from its basis marker up to, not including, the first closing brace after
        // it; with no marker both ends are the end and the slice is empty.
        const auto basisOf = [](const std::vector<std::string>& r) {
            auto from = std::find(r.begin(), r.end(), "{--BASIS--");
            auto to = std::find(from, r.end(), "}");
            return std::vector<std::string>(from, to);
        };
        EXPECT_EQ(basisOf(ra), basisOf(rb));
    }
}

// Where it can, the master has the slave's reducer form a pair's
// s-polynomial instead of writing its message: the run must charge exactly
// what it charges for the message written, hand-outs and their transfers
// alike. A seam that reads the message makes the master write every one.
TEST(CountedRun, SPolynomialsNotWrittenAreChargedAsWrittenOnes) {
    EngineOptions sugar;
    sugar.sugar = true;
    sugar.criteria = PairCriteria::GebauerMoeller;
    EngineOptions reduced;
    reduced.interreduce = true;
    EngineOptions syzygies;
    syzygies.syzygies = true;
    struct Case {
        const char* example;
        EngineOptions options;
    };
    const Case cases[] = {{"cyclic5.in", {}},        {"katsura5.in", sugar}, {"eco5.in", reduced},
                          {"katsura4.in", syzygies}, {"weyl2.in", {}},       {"pbw2.in", {}}};
    for (const Case& k : cases) {
        RunSettings settings = counted(3);
        settings.masterCost = MasterCost::Counted;
        std::string reports[2];
        // The unwritten case runs first into reports[0]; in the written one the seam decodes each
        // hand-out's message with the ring's variable count and reduces it against the current
        // basis, which forces the master to write every message.
        for (const bool written : {false, true}) {
            auto c = Computation::fromFile(examplePath(k.example), settings, k.options);
            SimulatedRun::Seams seams;
            if (written) {
                // Capturing c by reference works because c is assigned before the seam is made and
                // the driver runs within the same iteration.
                seams.slaveWork = [&c](const SPair& p, const ByteForm& message) -> std::optional<SlaveAnswer> {
                    const MessageView view(message, c->algebra().ring().numVars());
                    return reducePair(c->gbasis().basis(), p, &view);
                };
            }
            SimulatedRun driver(seams);
            c->run(driver, nullptr);
            ASSERT_TRUE(c->finished()) << k.example;
            reports[written ? 1 : 0] = reportText(*c);
        }
        // Byte-equal reports mean the charges for formed and written s-polynomials, transfers
        // included, agree in all six cases.
        EXPECT_EQ(reports[0], reports[1]) << k.example;
    }
}

TEST(MicrosecondRun, SmallExamplesShowTheirReductionsAndMessages) {
    // Measured, both examples; counted, cyclic5 (cyclic4's reductions count
    // less work than one microsecond buys at the default rate).
    const struct {
        const char* example;
        CostSource source;
    } cases[] = {{"cyclic4.in", CostSource::Measured},
                 {"cyclic5.in", CostSource::Measured},
                 {"cyclic5.in", CostSource::Counted}};
    // Each case is an example and a cost source; the inner braces give the trace a scope of one
    // case.
    for (const auto& [example, source] : cases) {
        {
            SCOPED_TRACE(example);
            RunSettings s;
            s.timeUnit = TimeUnit::Microseconds;
            s.costSource = source;
            const auto c = computed(example, s);
            const RunRecord& r = c->record();
            EXPECT_EQ(r.unit(), TimeUnit::Microseconds);
            EXPECT_GT(r.computingTime(), 0);
            EXPECT_GT(r.communicationTime(), 0);
            EXPECT_GT(r.wallTime(), 0);
            // Every message costs at least the latency: 300 us.
            for (int i = 0; i < r.timelineCount(); ++i)
                for (const RunEvent& e : r.timeline(i).events()) {
                    if (e.kind != Reducing) {
                        EXPECT_GE(e.end - e.start, 300);
                    }
                }
            const std::vector<std::string> l = lines(reportText(*c));
            EXPECT_EQ(l[4], "-- Time unit:   \tus");
            EXPECT_NE(l[l.size() - 1], "0\t0\t5");
        }
    }
}

TEST(DefaultRun, ParametersSectionIsUnchanged) {
    RunSettings s;
    s.numSlaves = 2;
    const auto c = computed("sample.in", s);
    const std::vector<std::string> l = lines(reportText(*c));
    // A default run adds neither unit nor cost-model lines: the fifth line is already the
    // main-results header.
    const std::vector<std::string> head(l.begin(), l.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"--------------- PARAMETERS ----------------------------",
                                              "-- Interreduce: \tno", "-- Sugar:       \tno", "-- Syzygies:    \tno",
                                              "--------------- MAIN RESULTS --------------------------"}));
}

TEST(MicrosecondRun, SecondsOfBothUnits) {
    // 1234567 microseconds are 1.234567 seconds; milliseconds give what the one-argument call
    // gives.
    EXPECT_DOUBLE_EQ(reportSeconds(1234567, TimeUnit::Microseconds), 1.234567);
    EXPECT_EQ(reportSeconds(12345, TimeUnit::Milliseconds), reportSeconds(12345));
    char text[32];
    // The expected text is 12.345001, not the 12.345000 that the nearest double to 12.345 would
    // print, so this pins the exact value reportSeconds yields for 12345 ms.
    std::snprintf(text, sizeof text, "%lf", reportSeconds(12345));
    EXPECT_STREQ(text, "12.345001");
}

TEST(RunSettings, RefusesCostsThatCannotBeExact) {
    struct Case {
        double secondsPerByte, nanosPerUnit;
        bool ok;
    };
    // Per the cases, secondsPerByte is accepted from 0 to 4000 and nanosPerUnit from 0 to 1e9,
    // both ends included; a negative value, 4001 or 2e9 makes check throw VelmoraError.
    const Case cases[] = {{0.0, 5.0, true},     {3e-07, 0.0, true},   {4000.0, 1e9, true}, {-1e-7, 5.0, false},
                          {4001.0, 5.0, false}, {3e-07, -1.0, false}, {3e-07, 2e9, false}};
    for (const Case& c : cases) {
        RunSettings s;
        s.secondsPerByte = c.secondsPerByte;
        s.nanosPerUnit = c.nanosPerUnit;
        if (c.ok) {
            EXPECT_NO_THROW(s.check()) << c.secondsPerByte << " " << c.nanosPerUnit;
        } else {
            EXPECT_THROW(s.check(), VelmoraError) << c.secondsPerByte << " " << c.nanosPerUnit;
        }
    }
}

} // namespace
} // namespace velmora
