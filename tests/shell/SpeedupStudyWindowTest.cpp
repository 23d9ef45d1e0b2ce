#include "shell/SpeedupPlotView.hpp"
#include "shell/SpeedupStudyWindow.hpp"
#include "support/MiniXml.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing;
using velmora::shell::SpeedupStudyWindow;

namespace {

RunSettings counted() {
    RunSettings s;
    s.costSource = CostSource::Counted;
    s.timeUnit = TimeUnit::Microseconds;
    return s;
}

TEST(SpeedupStudyWindow, OneTwoAndFourSlavesTableAndPlot) {
    QTemporaryDir dir;
    const QString input = copyExample(dir, "katsura4.in", "katsura4.in");
    SpeedupStudyWindow study(input, counted(), EngineOptions{});
    study.resize(700, 600);
    study.show();
    study.countsEdit()->setText("1, 2,4");
    ASSERT_TRUE(study.start());
    EXPECT_TRUE(study.running());
    EXPECT_EQ(study.progress()->maximum(), 3);
    ASSERT_TRUE(waitUntil([&] { return !study.running(); }));

    ASSERT_EQ(study.rows().size(), 3u);
    ASSERT_EQ(study.table()->rowCount(), 3);
    ASSERT_EQ(study.plot()->points().size(), 3u);
    EXPECT_EQ(study.progress()->value(), 3);
    const int counts[] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        const SummaryRow& row = study.rows()[static_cast<std::size_t>(k)];
        EXPECT_EQ(row.slaves, counts[k]);
        EXPECT_EQ(study.table()->item(k, 0)->text(), QString::number(counts[k]));
        EXPECT_EQ(study.plot()->points()[static_cast<std::size_t>(k)].slaves, counts[k]);
        EXPECT_EQ(study.plot()->points()[static_cast<std::size_t>(k)].estimated, row.speedup);
        EXPECT_DOUBLE_EQ(study.table()->item(k, 6)->text().toDouble(),
                         QString::number(measuredSpeedup(study.rows()[0], row), 'f', 6).toDouble());
        // Every run computes the same basis.
        EXPECT_EQ(row.basisSize, study.rows()[0].basisSize);
    }

    // The plot as PNG and SVG, the table as CSV.
    const QString png = dir.filePath("plot.png");
    const QString svg = dir.filePath("plot.svg");
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(study.savePlot(png));
    EXPECT_EQ(QImage(png).size(), study.plot()->size());
    ASSERT_TRUE(study.savePlot(svg));
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    int polylines = 0;
    for (const XmlElement& e : XmlReader::parse(svgFile.readAll().toStdString())) polylines += e.name == "polyline";
    EXPECT_EQ(polylines, 2);
    ASSERT_TRUE(study.saveTable(csv));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("measured_speedup"));
    EXPECT_TRUE(lines[3].startsWith("katsura4.in,4,"));
}

TEST(SpeedupStudyWindow, BadCountsAndAStopPartWay) {
    QTemporaryDir dir;
    MessageCapture messages;
    SpeedupStudyWindow study(copyExample(dir, "cyclic5.in", "cyclic5.in"), counted(), EngineOptions{});
    for (const char* bad : {"", "0,2", "1,,2", "101", "two"}) {
        study.countsEdit()->setText(bad);
        EXPECT_FALSE(study.start()) << bad;
    }
    EXPECT_EQ(messages.texts.size(), 5);
    std::vector<int> counts;
    EXPECT_TRUE(SpeedupStudyWindow::parseCounts(" 8 ,1", counts));
    EXPECT_EQ(counts, (std::vector<int>{8, 1}));

    // Stopped during its first run: nothing half done enters the table.
    study.countsEdit()->setText("1,2,3,4,5,6");
    ASSERT_TRUE(study.start());
    study.stop();
    ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
    EXPECT_LT(study.rows().size(), 6u);
    EXPECT_EQ(static_cast<std::size_t>(study.table()->rowCount()), study.rows().size());
}

TEST(SpeedupStudyWindow, AMissingFileIsReported) {
    QTemporaryDir dir;
    MessageCapture messages;
    SpeedupStudyWindow study(dir.filePath("gone.in"), counted(), EngineOptions{});
    EXPECT_FALSE(study.start());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("gone.in")) << messages.texts[0].toStdString();
}

} // namespace
