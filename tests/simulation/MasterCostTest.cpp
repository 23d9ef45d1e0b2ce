// What the master's own work costs on the simulated clock: nothing by
// default; charged, it has a lane of its own in the record, the report, the
// chart and the trace, and it delays what waits for the master.
#include "chart/ChartPainter.hpp"
#include "chart/ChartRange.hpp"
#include "chart/RecordChartSource.hpp"
#include "output/ReportReader.hpp"
#include "output/TraceExport.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "support/RecordingCanvas.hpp"
#include "support/ScriptedRun.hpp"
#include "support/RunSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace velmora {
namespace {

using testing::Events;
using testing::eventsOf;
using testing::lines;
using testing::reportText;

// The first worked example of the run with the master charged by count at
// 0.1 ms per unit: a hand-out (100 units) takes 10 ms before its message
// leaves; taking P2's 60-byte result in (1 + 2 * (15 words + 2 pairs)) 3 ms,
// after which the update leaves; forming its pairs (3 * 3 elements * 4) 3 ms
// while the update travels; a zero result 1 unit, 0 ms.
TEST(MasterCost, ChargedMasterDelaysWhatWaitsForIt) {
    testing::ScriptedRun run(2);
    RunSettings s = run.g->settings();
    s.masterCost = MasterCost::Counted;
    s.nanosPerUnit = 1e5;
    run.g->setSettings(s);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    EXPECT_EQ(run.simulate(), 318);

    const RunRecord& r = run.record();
    EXPECT_EQ(eventsOf(r.timeline(0)), (Events{{0, 100, 5},
                                               {110, 130, 3},
                                               {130, 135, 1},
                                               {135, 147, 4},
                                               {157, 193, 3},
                                               {193, 203, 1},
                                               {203, 215, 4},
                                               {218, 278, 5}}));
    EXPECT_EQ(eventsOf(r.timeline(1)),
              (Events{{0, 100, 5}, {120, 148, 3}, {148, 198, 1}, {198, 258, 4}, {258, 318, 5}}));
    EXPECT_EQ(
        eventsOf(r.masterWork()),
        (Events{
            {100, 110, 7}, {110, 120, 7}, {147, 147, 7}, {147, 157, 7}, {215, 218, 7}, {218, 221, 7}, {318, 318, 7}}));
    Events queue;
    for (const MasterEvent& m : r.masterTimeline()) queue.push_back({static_cast<long>(m.time), m.queueLength, m.kind});
    EXPECT_EQ(queue, (Events{{147, 2, 6}, {318, 1, 6}, {318, 0, 6}}));
    EXPECT_EQ(r.masterTime(), 10 + 10 + 10 + 3 + 3);
    // What each interval was.
    std::vector<std::string> names;
    for (const RunEvent& e : r.masterWork().events()) names.push_back(masterWorkName(e));
    EXPECT_EQ(names, (std::vector<std::string>{"handing a pair out", "handing a pair out", "taking a result in",
                                               "handing a pair out", "taking a result in", "updating the basis",
                                               "taking a result in"}));
}

std::unique_ptr<Computation> katsura4(MasterCost cost, int slaves = 3) {
    RunSettings settings;
    settings.numSlaves = slaves;
    settings.timeUnit = TimeUnit::Microseconds;
    settings.costSource = CostSource::Counted;
    settings.masterCost = cost;
    auto c = Computation::fromFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in", settings);
    SimulatedRun driver;
    c->run(driver, nullptr);
    return c;
}

std::string traceText(const Computation& c) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    writeTrace(f, c, "katsura4.in");
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The master's lane is there exactly when the master is charged: in the
// record, the report (and a report read back), the chart and the trace.
TEST(MasterCost, MasterLaneExactlyWhenCharged) {
    for (MasterCost cost : {MasterCost::Free, MasterCost::Measured, MasterCost::Counted}) {
        SCOPED_TRACE(masterCostName(cost));
        const bool charged = cost != MasterCost::Free;
        const auto c = katsura4(cost);
        const RunRecord& r = c->record();
        EXPECT_EQ(r.masterWork().size() > 0, charged);
        // A hand-out per pair reduced, and more.
        if (charged) {
            EXPECT_GT(r.masterWork().size(), r.spairsReduced());
        }

        const std::string report = reportText(*c);
        EXPECT_EQ(report.find(" -- number of work events for MASTER") != std::string::npos, charged);
        EXPECT_EQ(report.find("-- Master cost: ") != std::string::npos, charged);
        std::istringstream in(report);
        const ReadReport back = readReport(in, "k.out");
        EXPECT_EQ(eventsOf(back.record.masterWork()), eventsOf(r.masterWork()));
        EXPECT_EQ(back.record.wallTime(), r.wallTime());

        const chart::RecordChartSource source(r);
        EXPECT_EQ(chart::ChartPainter::laneCount(source), 3 + (charged ? 1 : 0));
        testing::RecordingCanvas canvas(800, 600);
        chart::ChartRange range;
        range.showWhole(r.wallTime());
        chart::ChartPainter(source, range, canvas).paint();
        const chart::ChartColor magenta = chart::ChartPalette::standard().masterWork;
        int masterBars = 0;
        for (const auto& f : canvas.fills) masterBars += f.color == magenta ? 1 : 0;
        // The bars of the lane and the legend's key.
        EXPECT_EQ(masterBars > 0, charged);
        EXPECT_EQ(canvas.hasText(" - master's work   "), charged);

        const std::string trace = traceText(*c);
        EXPECT_EQ(count(trace, "\"cat\":\"master\""), static_cast<std::size_t>(r.masterWork().size()));
        EXPECT_EQ(trace.find("\"master_cost\"") != std::string::npos, charged);
    }
}

// A counted master depends on nothing but the input and the settings: the
// same report byte for byte, also while another thread keeps a core busy.
TEST(MasterCost, CountedMasterGivesTheSameReportUnderLoad) {
    std::atomic<bool> stop{false};
    std::thread busy([&stop] {
        volatile unsigned long spin = 0;
        while (!stop) spin = spin + 1;
    });
    std::vector<std::string> reports;
    for (int round = 0; round < 2; ++round) reports.push_back(reportText(*katsura4(MasterCost::Counted, 4)));
    stop = true;
    busy.join();
    EXPECT_EQ(reports[0], reports[1]);
    const std::vector<std::string> l = lines(reports[0]);
    EXPECT_EQ(l[6], "-- Master cost: \tcounted, 15 ns per unit");
    // Charged, the master's work delays the run: never shorter than free.
    EXPECT_GE(katsura4(MasterCost::Counted, 1)->record().wallTime(),
              katsura4(MasterCost::Free, 1)->record().wallTime());
}

} // namespace
} // namespace velmora
