#include "chart/ChartPainter.hpp"
#include "chart/RecordChartSource.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "shell/QPainterCanvas.hpp"
#include "support/FakeChartSource.hpp"
#include "support/QtTestApp.hpp"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace velmora;
using chart::ChartPainter;
using chart::ChartRange;
using velmora::testing::FakeChartSource;

namespace {

QColor rgb(chart::ChartColor c) { return QColor(c.r, c.g, c.b); }

// Ten slaves, each busy over the whole range in a kind of its own.
FakeChartSource tenLanes() {
    FakeChartSource run;
    const int kinds[] = {Reducing, ReceivingData, SendingResults, ReceivingUpdates, 2};
    for (int i = 0; i < 10; ++i) run.slaves.push_back({{0, 500, kinds[i % 5]}});
    return run;
}

QImage render(const FakeChartSource& run, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    shell::QPainterCanvas canvas(painter, w, h);
    const ChartRange range;
    ChartPainter(run, range, canvas).paint();
    return image;
}

TEST(ChartImage, LanesBandAndLegendAtTheirRows) {
    const FakeChartSource run = tenLanes();
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    const int legendHeight = 3 * QFontMetrics(p.font()).height() + 26;
    p.end();
    const QImage image = render(run, 800, 500 + legendHeight);
    const int x = 400;
    // The band: black from row 0 to 93 away from the curves and scales.
    EXPECT_EQ(image.pixelColor(x, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(x, 93), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(x, 96), QColor(Qt::white));
    // Every slave busy: the red curve on the top of the plot area (row 5).
    EXPECT_EQ(image.pixelColor(x, 5), QColor(255, 0, 0));
    for (int i = 0; i < 10; ++i) {
        const QColor lane = rgb(ChartPainter::colorForKind(run.slaves[i][0].kind));
        EXPECT_EQ(image.pixelColor(x, 100 + 40 * i), lane) << i;
        EXPECT_EQ(image.pixelColor(x, 133 + 40 * i), lane) << i;
        EXPECT_EQ(image.pixelColor(x, 134 + 40 * i), QColor(Qt::white)) << i; // the gap
        EXPECT_EQ(image.pixelColor(5, 120 + 40 * i), lane) << i;              // full width
        EXPECT_EQ(image.pixelColor(795, 120 + 40 * i), lane) << i;
    }
    // The legend: the axis line just below the chart, the blue swatch of "reducing".
    EXPECT_EQ(image.pixelColor(x, 500), QColor(Qt::black));
    int blue = 0;
    for (int y = 500; y < image.height(); ++y)
        for (int xx = 0; xx < 200; ++xx) blue += image.pixelColor(xx, y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 100);
}

TEST(ChartImage, NoLegendInALowWindow) {
    const FakeChartSource run = tenLanes();
    const QImage image = render(run, 600, 200); // 200 div 5 is below the legend's height
    // Band 40 high, lanes 16 apart from row 40: lane 8 (receiving updates) at rows 168..181.
    EXPECT_EQ(image.pixelColor(300, 170), rgb(ChartPainter::kYellow));
    EXPECT_EQ(image.pixelColor(300, 166), rgb(ChartPainter::kWhite));
    // No lane below row 150 is blue, so blue there would be the key or the statistics frame.
    int blue = 0;
    for (int y = 150; y < 200; ++y)
        for (int x = 0; x < 600; ++x) blue += image.pixelColor(x, y) == rgb(ChartPainter::kBlue) ? 1 : 0;
    EXPECT_EQ(blue, 0);
}

} // namespace

// A whole microsecond run of a small example, drawn as the window draws it
// at the end of the run: its lanes show reductions, not just the band.
TEST(ChartImage, MicrosecondRunsOfSmallExamplesShowTheirReductions) {
    for (const char* example : {"cyclic4.in", "cyclic5.in"}) {
        SCOPED_TRACE(example);
        RunSettings settings;
        settings.timeUnit = TimeUnit::Microseconds;
        auto c = Computation::fromFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + example, settings);
        SimulatedRun driver;
        c->run(driver, nullptr);
        const chart::RecordChartSource source(c->record());
        ChartRange range;
        range.set(0, std::max<RunTime>(3, c->record().wallTime()));
        QImage image(1000, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            shell::QPainterCanvas canvas(painter, image.width(), image.height());
            const chart::ChartRect lanes = ChartPainter(source, range, canvas).paint();
            ASSERT_GT(lanes.bottom, lanes.top);
        }
        const QColor reducing = rgb(ChartPainter::colorForKind(Reducing));
        int reducingPixels = 0;
        for (int y = 100; y < 500; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == reducing) ++reducingPixels;
        EXPECT_GT(reducingPixels, 0);
    }
}
