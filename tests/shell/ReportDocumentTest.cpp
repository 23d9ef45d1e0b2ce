// Saved reports opened in the desktop program: the chart of a run comes back
// as it was at the end of the run, read-only; a malformed report is refused
// with its line and leaves the other documents alone.
#include "output/ReportReader.hpp"
#include "run/Computation.hpp"
#include "run/RunFigures.hpp"
#include "shell/ChartView.hpp"
#include "shell/Document.hpp"
#include "shell/MainWindow.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using velmora::shell::ChartView;
using velmora::shell::Document;
using velmora::shell::MainWindow;
using namespace velmora::testing;

namespace {

QImage shown(ChartView& view) {
    view.resize(900, 600);
    QCoreApplication::processEvents();
    return view.grab().toImage();
}

TEST(ReportDocument, AReopenedReportShowsTheChartOfTheEndOfItsRun) {
    QTemporaryDir dir;
    MessageCapture messages;
    Document run;
    ASSERT_TRUE(run.open(copyExample(dir, "cyclic4.in", "cyclic4.in"), nullptr));
    // Costs that make every interval wide enough to be seen.
    velmora::RunSettings settings;
    settings.numSlaves = 4;
    settings.secondsPerByte = 1e-5;
    settings.costSource = velmora::CostSource::Counted;
    settings.nanosPerUnit = 1e5;
    run.computation()->setSettings(settings);
    ChartView runView(&run);
    runView.resize(900, 600);
    run.compute();
    ASSERT_TRUE(waitUntil([&] { return run.state() == Document::State::Finished; }));
    const QImage atEnd = shown(runView);
    ASSERT_TRUE(run.save(run.path()));
    const QString report = run.reportPathFor(run.path());

    Document reopened;
    ASSERT_TRUE(reopened.open(report, nullptr)) << messages.texts.join("\n").toStdString();
    ChartView view(&reopened);
    EXPECT_EQ(view.range().start(), runView.range().start());
    EXPECT_EQ(view.range().end(), runView.range().end());
    const QImage again = shown(view);
    ASSERT_EQ(again.size(), atEnd.size());
    EXPECT_TRUE(again == atEnd) << "the reopened chart differs from the chart at the end of the run";
    // Something was drawn: some slave's lane shows a reduction (blue).
    bool reducing = false;
    for (int y = 110; y < 500 && !reducing; y += 2)
        for (int x = 0; x < again.width() && !reducing; x += 2) reducing = again.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(reducing);

    // Read-only: shown finished, nothing to compute, set or save.
    EXPECT_EQ(reopened.state(), Document::State::Finished);
    EXPECT_FALSE(reopened.computeEnabled());
    EXPECT_FALSE(reopened.settingsEnabled());
    EXPECT_EQ(reopened.computation(), nullptr);
    EXPECT_EQ(reopened.title(), "cyclic4.s4.counted100000ns.spb1e-05.out"); // named after its settings
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(reopened.save(report));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A stopped run says so in the status bar; its report, reopened, says so in
// the title and the status bar too.
TEST(ReportDocument, APartialRunIsMarkedInTheTitleAndStatusBar) {
    QTemporaryDir dir;
    MessageCapture messages;
    MainWindow frame;
    Document* run = frame.openDocument(copyExample(dir, "katsura4.in", "katsura4.in"));
    ASSERT_NE(run, nullptr);
    changeSettings(*run, [](velmora::RunSettings& s) { s.numSlaves = 3; });
    // Asked before the run, the stop comes before the first pair.
    run->computation()->requestStop(velmora::StopCause::TimeLimit, 30);
    run->compute();
    ASSERT_TRUE(waitUntil([&] { return run->state() == Document::State::Finished; }));
    const QString expected = QStringLiteral("Partial run: stopped at the time limit of 30 s, after 0 of ");
    EXPECT_TRUE(run->statusText().startsWith(expected)) << run->statusText().toStdString();
    EXPECT_TRUE(frame.idleText().startsWith("Stopped after 0 pairs")) << frame.idleText().toStdString();
    EXPECT_TRUE(frame.idleText().contains("(at the time limit of 30 s)")) << frame.idleText().toStdString();
    ASSERT_TRUE(run->save(run->path()));

    Document* reopened = frame.openDocument(Document::reportPath(run->path(), 3));
    ASSERT_NE(reopened, nullptr) << messages.texts.join("\n").toStdString();
    EXPECT_EQ(reopened->title(), "katsura4.s3.out (partial run)");
    EXPECT_EQ(reopened->statusText(), run->statusText());
    EXPECT_EQ(frame.idleText(), run->statusText());
    EXPECT_TRUE(frame.windowTitle().contains("(partial run)")) << frame.windowTitle().toStdString();
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(ReportDocument, AMalformedReportIsRefusedNamingItsLineAndOthersStay) {
    QTemporaryDir dir;
    Document other;
    ASSERT_TRUE(other.open(copyExample(dir, "sample.in", "sample.in"), nullptr));
    const QString bad = writeFile(dir, "bad.out",
                                  "--------------- PARAMETERS ----------------------------\n"
                                  "-- Interreduce: \tno\n"
                                  "nonsense\n");
    MessageCapture messages;
    Document doc;
    EXPECT_FALSE(doc.open(bad, nullptr));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("bad.out:3")) << messages.texts[0].toStdString();
    EXPECT_EQ(doc.record(), nullptr);
    EXPECT_EQ(doc.report(), nullptr);
    ASSERT_NE(other.computation(), nullptr);
    EXPECT_TRUE(other.computeEnabled());
}

} // namespace

namespace {

// A run whose reductions all round to 0 ms says why in the status bar, and
// so does its report reopened; in microseconds there is nothing to say.
TEST(ReportDocument, AnEmptyLookingRunSaysWhyInTheStatusBar) {
    QTemporaryDir dir;
    MessageCapture messages;
    MainWindow frame;
    const QString hint = QString::fromStdString(velmora::zeroComputingHint(velmora::HintPlace::Window));
    struct Case {
        velmora::TimeUnit unit;
        bool hint;
    };
    for (const Case c : {Case{velmora::TimeUnit::Milliseconds, true}, Case{velmora::TimeUnit::Microseconds, false}}) {
        SCOPED_TRACE(velmora::unitName(c.unit));
        Document* run = frame.openDocument(copyExample(dir, "katsura4.in", "katsura4.in"));
        ASSERT_NE(run, nullptr);
        changeSettings(*run, [&c](velmora::RunSettings& s) {
            s.numSlaves = 2;
            s.timeUnit = c.unit;
            s.costSource = velmora::CostSource::Counted;
        });
        run->compute();
        ASSERT_TRUE(waitUntil([&] { return run->state() == Document::State::Finished; }));
        EXPECT_EQ(frame.idleText(), c.hint ? hint : QStringLiteral("Ready"));
        ASSERT_TRUE(run->save(run->path()));
        Document* reopened = frame.openDocument(run->reportPathFor(run->path()));
        ASSERT_NE(reopened, nullptr) << messages.texts.join("\n").toStdString();
        EXPECT_EQ(reopened->statusText(), c.hint ? hint : QString());
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

} // namespace
