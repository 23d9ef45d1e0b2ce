#include "output/ReportReader.hpp"
#include "shell/SpeedupPlotView.hpp"
#include "shell/SpeedupStudyWindow.hpp"
#include "support/MiniXml.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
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
    EXPECT_EQ(polylines, 3); // wall time, estimated and measured speedup
    ASSERT_TRUE(study.saveTable(csv));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("measured_speedup"));
    EXPECT_TRUE(lines[3].startsWith("katsura4.in,4,"));
}

// Counts given out of order measure every row against the fewest slaves,
// as the batch tool and the CSV do, even when that count comes last; the
// plot draws the same figures, and the table shows every row.
TEST(SpeedupStudyWindow, EveryRowMeasuredAgainstTheFewestSlavesAndShown) {
    QTemporaryDir dir;
    const QString input = copyExample(dir, "katsura4.in", "katsura4.in");
    SpeedupStudyWindow study(input, counted(), EngineOptions{});
    EXPECT_TRUE(study.windowTitle().endsWith(QStringLiteral("katsura4.in \u00b7 \u00b5s \u00b7 counted")))
        << study.windowTitle().toStdString();
    study.resize(760, 620);
    study.show();
    study.countsEdit()->setText("8,4,6,2,5,3,7,1");
    ASSERT_TRUE(study.start());
    ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
    ASSERT_EQ(study.rows().size(), 8u);
    const SummaryRow& one = study.rows().back();
    ASSERT_EQ(one.slaves, 1);
    QCoreApplication::processEvents();
    const QRect visible = study.table()->viewport()->rect();
    for (int k = 0; k < 8; ++k) {
        const SummaryRow& row = study.rows()[static_cast<std::size_t>(k)];
        const double expected = rowSeconds(one, one.wall) / rowSeconds(row, row.wall);
        EXPECT_NEAR(study.table()->item(k, 6)->text().toDouble(), expected, 5e-6) << k;
        EXPECT_NEAR(study.plot()->points()[static_cast<std::size_t>(k)].measured, expected, 1e-9) << k;
        EXPECT_TRUE(visible.contains(study.table()->visualItemRect(study.table()->item(k, 0))))
            << "row " << k << " is out of sight";
    }
}

// The table's times are the run's own whole units shown in seconds: three
// decimals for ms, six for us, never a float conversion's noise
// (12.345, not 12.345001), as the batch tool's table prints them.
TEST(SpeedupStudyWindow, TimesShowTheRunsWholeUnitsWithoutFloatNoise) {
    for (const TimeUnit unit : {TimeUnit::Milliseconds, TimeUnit::Microseconds}) {
        QTemporaryDir dir;
        const QString input = copyExample(dir, "katsura5.in", "katsura5.in");
        RunSettings settings = counted();
        settings.timeUnit = unit;
        settings.secondsPerByte = 1e-4; // seconds of messages: every figure has digits on both sides
        SpeedupStudyWindow study(input, settings, EngineOptions{});
        study.countsEdit()->setText("1,3");
        ASSERT_TRUE(study.start());
        ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
        ASSERT_EQ(study.table()->rowCount(), 2);
        const int decimals = unit == TimeUnit::Milliseconds ? 3 : 6;
        for (int k = 0; k < 2; ++k) {
            const SummaryRow& row = study.rows()[static_cast<std::size_t>(k)];
            const RunTime times[] = {row.wall, row.computing, row.communication, row.idling};
            for (int column = 1; column <= 4; ++column) {
                const QString text = study.table()->item(k, column)->text();
                const int dot = static_cast<int>(text.indexOf('.'));
                ASSERT_GE(dot, 1) << text.toStdString();
                EXPECT_EQ(text.size() - dot - 1, decimals) << text.toStdString();
                bool ok = false;
                const qlonglong units = QString(text).remove('.').toLongLong(&ok);
                ASSERT_TRUE(ok) << text.toStdString();
                EXPECT_EQ(units, times[column - 1]) << unitName(unit) << " row " << k << " column " << column;
            }
        }
        EXPECT_GT(study.rows()[0].wall, 999) << "a wall time under a second shows no whole-seconds digit";
    }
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

// Off by default: a study writes no report. Ticked, every run's report goes
// beside the input under the name Compute gives it, and reads back as that
// run; reports already there are replaced only when the user says so.
TEST(SpeedupStudyWindow, SavesEveryRunsReportWhenAsked) {
    QTemporaryDir dir;
    const QString input = copyExample(dir, "katsura4.in", "katsura4.in");
    SpeedupStudyWindow study(input, counted(), EngineOptions{});
    EXPECT_FALSE(study.saveReportsBox()->isChecked());
    study.countsEdit()->setText("1,3");
    ASSERT_TRUE(study.start());
    ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.out"}, QDir::Files), QStringList());

    // The names carry the settings that differ from the defaults.
    EXPECT_EQ(QFileInfo(study.reportPath(3)).fileName(), "katsura4.s3.us.counted.out");
    const QString earlier = study.reportPath(3);
    writeFile(dir, QFileInfo(earlier).fileName(), "an earlier run's report\n");
    study.saveReportsBox()->setChecked(true);
    {
        QuestionCapture questions({QMessageBox::No});
        EXPECT_FALSE(study.start());
        EXPECT_EQ(questions.texts, QStringList{"katsura4.s3.us.counted.out already exists."});
        EXPECT_FALSE(study.running());
        EXPECT_EQ(readAll(earlier), "an earlier run's report\n");
        EXPECT_FALSE(QFileInfo::exists(study.reportPath(1)));
    }
    QuestionCapture questions({QMessageBox::Yes});
    ASSERT_TRUE(study.start());
    ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
    EXPECT_EQ(questions.texts.size(), 1);
    ASSERT_EQ(study.rows().size(), 2u);
    const int counts[] = {1, 3};
    for (std::size_t k = 0; k < 2; ++k) {
        const SummaryRow& row = study.rows()[k];
        const QString path = study.reportPath(counts[k]);
        EXPECT_EQ(QFile::decodeName(row.report.c_str()), path);
        const ReadReport report = readReportFile(QFile::encodeName(path).toStdString());
        EXPECT_EQ(report.slaves, counts[k]);
        EXPECT_TRUE(report.partial.empty()) << report.partial;
        EXPECT_EQ(report.basisSize, row.basisSize);
        EXPECT_EQ(report.spairsReduced, row.pairs);
        EXPECT_EQ(report.record.wallTime(), row.wall);
    }
}

// A run the Stop cuts short is no point of the study, but what it computed
// is kept: its report is saved, marked partial.
TEST(SpeedupStudyWindow, AStoppedRunKeepsItsReportMarkedPartial) {
    QTemporaryDir dir;
    SpeedupStudyWindow study(copyExample(dir, "cyclic5.in", "cyclic5.in"), counted(), EngineOptions{});
    study.saveReportsBox()->setChecked(true);
    study.countsEdit()->setText("2,4,8");
    // Stopped as the run with 4 slaves begins, before its first pair.
    QObject::connect(
        &study, &SpeedupStudyWindow::runStarting, &study,
        [&study](int slaves) {
            if (slaves == 4) study.stop();
        },
        Qt::DirectConnection);
    ASSERT_TRUE(study.start());
    ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
    ASSERT_EQ(study.rows().size(), 1u);
    const ReadReport whole = readReportFile(QFile::encodeName(study.reportPath(2)).toStdString());
    EXPECT_TRUE(whole.partial.empty()) << whole.partial;
    const ReadReport cut = readReportFile(QFile::encodeName(study.reportPath(4)).toStdString());
    EXPECT_EQ(cut.slaves, 4);
    EXPECT_FALSE(cut.partial.empty());
    EXPECT_LT(cut.spairsReduced, whole.spairsReduced);
    EXPECT_FALSE(QFileInfo::exists(study.reportPath(8))) << "no run after the stop";
}

// A report that cannot be written ends the study with a message.
TEST(SpeedupStudyWindow, AReportThatCannotBeWrittenEndsTheStudy) {
    QTemporaryDir dir;
    MessageCapture messages;
    SpeedupStudyWindow study(copyExample(dir, "katsura4.in", "katsura4.in"), counted(), EngineOptions{});
    study.saveReportsBox()->setChecked(true);
    // A folder where the second report should go: it cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QFileInfo(study.reportPath(2)).fileName()));
    study.countsEdit()->setText("1,2,4");
    {
        QuestionCapture questions({QMessageBox::Yes});
        ASSERT_TRUE(study.start());
        ASSERT_TRUE(waitUntil([&] { return !study.running(); }));
    }
    EXPECT_EQ(study.rows().size(), 1u);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Cannot write ")) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains("katsura4.s2.us.counted.out")) << messages.texts[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(study.reportPath(1)));
    EXPECT_FALSE(QFileInfo::exists(study.reportPath(4)));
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
