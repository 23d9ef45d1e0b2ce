// Exports of a large run: a record of 1,000,000 intervals over 100 slaves
// (and a queue sample per pair) written as a trace and as an SVG chart of the
// whole run, the trace to a temporary file, the chart to a string. The goal: each under 2 s.
#include "chart/ChartExport.hpp"
#include "chart/RecordChartSource.hpp"
#include "output/TraceExport.hpp"
#include "run/RunRecord.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace velmora;

namespace {

constexpr int kSlaves = 100;
constexpr int kEventsPerSlave = 10000;

// Each slave works through pairs: receive, reduce, send, now and then an
// update, with gaps between them; the master samples the queue per pair.
const RunRecord& bigRecord() {
    static const RunRecord record = [] {
        RunRecord r;
        r.start(kSlaves, 50, TimeUnit::Microseconds, 4000);
        std::mt19937 rng(7);
        const int kinds[] = {ReceivingData, Reducing, SendingResults, ReceivingUpdates};
        RunTime masterClock = 0;
        for (int s = 0; s < kSlaves; ++s) {
            RunTime t = 50;
            for (int i = 1; i < kEventsPerSlave; ++i) {
                RunEvent e{t, t + static_cast<RunTime>(rng() % 40), kinds[i % 4]};
                e.first = i / 4;
                e.second = i / 4 + 1;
                e.steps = e.kind == Reducing ? static_cast<int>(rng() % 100) : 0;
                e.bytes = e.kind == Reducing ? 0 : static_cast<int>(rng() % 5000);
                e.outcome = e.kind == Reducing ? ReductionOutcome::Nonzero : ReductionOutcome::None;
                r.record(s, e);
                t = e.end + static_cast<RunTime>(rng() % 3);
            }
        }
        for (int j = 0; j < kSlaves * kEventsPerSlave / 4; ++j) {
            masterClock += 3;
            r.recordMaster({masterClock, static_cast<std::int32_t>(rng() % 500), QueueLength});
        }
        return r;
    }();
    return record;
}

void BM_TraceExport(benchmark::State& state) {
    const RunRecord& r = bigRecord();
    TraceInfo info;
    info.input = "big.in";
    info.settings.numSlaves = kSlaves;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* f = std::tmpfile();
        writeTrace(f, r, info);
        bytes = static_cast<std::size_t>(std::ftell(f));
        std::fclose(f);
    }
    state.counters["events"] = kSlaves * kEventsPerSlave;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TraceExport)->Unit(benchmark::kMillisecond);

void BM_SvgChartExport(benchmark::State& state) {
    const RunRecord& r = bigRecord();
    const chart::RecordChartSource source(r);
    chart::ChartRange range;
    range.set(0, r.wallTime());
    chart::ChartOptions options;
    options.labels = true;
    options.roomyStatistics = true;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg =
            chart::runChartSvg(source, range, options, chart::kSvgChartWidth, chart::kSvgChartHeight);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SvgChartExport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
