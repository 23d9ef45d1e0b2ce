// Speed of the chart: one paint of a large synthetic run (the whole run and
// 1% of it, into an image and into a canvas that draws nothing), and a real
// run computed with a view attached against the same run without one.
#include "chart/ChartPainter.hpp"
#include "shell/ChartView.hpp"
#include "shell/QPainterCanvas.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "shell/Document.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace velmora;

namespace {

// A deterministic run in memory. Each slave's events follow one another in time without overlap,
// which the two binary searches below depend on.
class SyntheticRun final : public chart::ChartSource {
public:
    SyntheticRun(int slaves, int eventsPerSlave) {
        const int kinds[] = {ReceivingData, Reducing, SendingResults, ReceivingUpdates};
        timelines_.resize(static_cast<std::size_t>(slaves));
        for (int s = 0; s < slaves; ++s) {
            auto& v = timelines_[static_cast<std::size_t>(s)];
            v.reserve(static_cast<std::size_t>(eventsPerSlave));
            int t = s % 7;
            for (int i = 0; i < eventsPerSlave; ++i) {
                // len ranges from 1 to 9 and the gap (i % 3) from 0 to 2. For slave 0: [0,1], then
                // [1,9], then [10,16], and the next event starts at 18.
                const int len = 1 + (i * 7 + s) % 9;
                v.push_back({t, t + len, kinds[i % 4]});
                t += len + (i % 3);
            }
            // wall_ ends as the latest end time over all slaves.
            wall_ = std::max(wall_, t);
        }
        for (int j = 0; j < eventsPerSlave; ++j)
            master_.push_back({j * (wall_ / eventsPerSlave), (j * 37) % 500, QueueLength});
    }
    int wall() const { return wall_; }

    int slaveCount() const override { return static_cast<int>(timelines_.size()); }
    const RunEvent& event(int s, int i) const override { return timelines_[s][i]; }
    int firstEndingAtOrAfter(int s, RunTime t) const override {
        const auto& v = timelines_[s];
        // Events are sorted by end, so this gives the index of the first event ending at or after
        // t, or the event count if none does.
        return static_cast<int>(std::partition_point(v.begin(), v.end(), [t](const RunEvent& e) { return e.end < t; }) -
                                v.begin());
    }
    int lastStartingAtOrBefore(int s, RunTime t) const override {
        const auto& v = timelines_[s];
        // This gives the index of the first event starting after t, minus one, so it is -1 when
        // every event starts after t.
        return static_cast<int>(
                   std::partition_point(v.begin(), v.end(), [t](const RunEvent& e) { return e.start <= t; }) -
                   v.begin()) -
               1;
    }
    int masterCount() const override { return static_cast<int>(master_.size()); }
    const MasterEvent& masterEvent(int j) const override { return master_[j]; }
    int maxQueueLength() const override { return 499; }
    RunTime computingTime() const override { return wall_ / 3; }
    RunTime communicationTime() const override { return wall_ / 2; }
    RunTime wallTime() const override { return wall_; }

private:
    std::vector<std::vector<RunEvent>> timelines_;
    std::vector<MasterEvent> master_;
    int wall_ = 0;
};

const SyntheticRun& bigRun() {
    // A function-local static, built once on first use and shared by every benchmark. shownRange
    // calls it before any timed loop, so building it is never timed.
    static const SyntheticRun run(100, 10000); // 1,000,000 events
    return run;
}

// The size and text metrics are fixed and nothing is drawn, so a paint here measures the painter's
// own work. Only fillRect calls are counted.
class NullCanvas final : public chart::ChartCanvas {
public:
    int width() const override { return 1200; }
    int height() const override { return 900; }
    chart::TextExtent textExtent(const std::string& t) const override { return {7 * static_cast<int>(t.size()), 13}; }
    void fillRect(const chart::ChartRect&, chart::ChartColor) override { ++calls; }
    void frameRect(const chart::ChartRect&, chart::ChartColor) override {}
    void selectPen(chart::ChartColor, int) override {}
    void selectDefaultPen() override {}
    void line(chart::ChartPoint, chart::ChartPoint) override {}
    void polyline(const std::vector<chart::ChartPoint>&) override {}
    void text(chart::ChartPoint, const std::string&) override {}
    long calls = 0;
};

chart::ChartRange shownRange(double fraction) {
    chart::ChartRange r;
    const int wall = bigRun().wall();
    // The window is centred on the middle of the run and is at least 3 wide. Arg 1 gives fraction
    // 0.01, so it covers a hundredth of the wall time.
    const int width = std::max(3, static_cast<int>(wall * fraction));
    r.set(wall / 2 - width / 2, wall / 2 - width / 2 + width);
    return r;
}

void BM_PaintImage(benchmark::State& state) {
    const chart::ChartRange range = shownRange(state.range(0) / 100.0);
    QImage image(1200, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        // Each paint draws over the image, so it is cleared first. The QPainter lives only for one
        // iteration, which ends its painting each time.
        image.fill(Qt::white);
        QPainter painter(&image);
        shell::QPainterCanvas canvas(painter, image.width(), image.height());
        benchmark::DoNotOptimize(chart::ChartPainter(bigRun(), range, canvas).paint());
    }
}
BENCHMARK(BM_PaintImage)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaintCounting(benchmark::State& state) {
    const chart::ChartRange range = shownRange(state.range(0) / 100.0);
    for (auto _ : state) {
        NullCanvas canvas;
        benchmark::DoNotOptimize(chart::ChartPainter(bigRun(), range, canvas).paint());
    }
}
BENCHMARK(BM_PaintCounting)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

// VELMORA_SOURCE_DIR is pasted in front of the path at compile time.
const char* kBenchInput = VELMORA_SOURCE_DIR "/examples/katsura5.in";

// A real run with a document, its first view and the notices (state.range(0) = 1),
// or the same run without any notifier (0), as the batch tool runs it.
void BM_RunWithView(benchmark::State& state) {
    for (auto _ : state) {
        if (state.range(0) == 1) {
            shell::Document doc;
            if (!doc.open(kBenchInput, nullptr)) {
                // After SkipWithError, returning leaves the measurement loop at once.
                state.SkipWithError("cannot open the input");
                return;
            }
            shell::ChartView view(&doc);
            view.resize(1000, 700);
            view.show();
            doc.compute();
            // The GUI thread keeps handling events, for at most 5 ms per call, until the run
            // finishes. The view's handling of the notices is therefore part of the time.
            while (doc.state() != shell::Document::State::Finished) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        } else {
            shell::Document doc;
            if (!doc.open(kBenchInput, nullptr)) {
                state.SkipWithError("cannot open the input");
                return;
            }
            // The same run, straight on a thread of its own, telling nobody.
            Computation batch(BasisList(doc.computation()->gbasis().basis()));
            std::thread worker([&batch] {
                SimulatedRun driver;
                // A null notifier: no view and no document hear about this run.
                batch.run(driver, nullptr);
            });
            worker.join();
        }
    }
}
// A fixed 5 iterations in each of 5 repetitions, reporting only the aggregates.
BENCHMARK(BM_RunWithView)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Selects the offscreen platform unless the caller has chosen one, so QApplication can start
    // without a display.
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any benchmark creates a ChartView. It and
    // benchmark::Initialize both read argc and argv.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
