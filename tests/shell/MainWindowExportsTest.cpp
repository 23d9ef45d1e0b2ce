// The main window's commands for the run's outputs: File Export trace, the
// chart exported as SVG, View Slave statistics and Edit Speedup study.
#include "output/TraceExport.hpp"
#include "shell/ChartView.hpp"
#include "shell/CommandIds.hpp"
#include "shell/Document.hpp"
#include "shell/MainWindow.hpp"
#include "shell/SlaveStatisticsView.hpp"
#include "shell/SpeedupStudyWindow.hpp"
#include "support/MiniJson.hpp"
#include "support/MiniXml.hpp"
#include "support/MainWindowFixture.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::shell;
using namespace velmora::testing;

namespace {

// The JSON and XML readers take std::string, so the file's bytes are converted here.
std::string readText(const QString& path) { return readAll(path).toStdString(); }

// Separators are listed as "-" so that the positions of entries, as used by indexOf below, match
// the menu.
QStringList menuTexts(QMenu* menu) {
    QStringList t;
    for (QAction* a : menu->actions()) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

struct MainWindowExports : MainWindowFixture {
    // Menus are picked by their position in the menu bar, so the indices used below depend on the
    // menu order.
    QMenu* menu(int i) const { return frame->menuBar()->actions()[i]->menu(); }
    // The example is copied under its own name and computed with these settings: the given slave
    // count, counted costs, and fixed secondsPerByte and nanosPerUnit values.
    Document* computed(const char* example, int slaves) {
        return MainWindowFixture::computed(example, example, [slaves](RunSettings& s) {
            s.numSlaves = slaves;
            s.secondsPerByte = 1e-5;
            s.costSource = CostSource::Counted;
            s.nanosPerUnit = 1000;
        });
    }
};

TEST_F(MainWindowExports, MenusOfferTheOutputsWhereThereIsARun) {
    // Without a run: no trace to export, no table or study to show.
    frame->newDocument();
    EXPECT_FALSE(menuTexts(menu(0)).contains("Export &trace..."));
    EXPECT_FALSE(frame->action(ID_VIEW_SPEEDUP_STUDY)->isEnabled());
    Document* doc = frame->openDocument(copyExample(dir, "sample.in", "sample.in"));
    ASSERT_NE(doc, nullptr);
    const QStringList file = menuTexts(menu(0));
    ASSERT_TRUE(file.contains("Export &trace..."));
    // Export trace must sit directly after Export chart in the File menu.
    EXPECT_EQ(file.indexOf("Export &trace..."), file.indexOf("&Export chart...") + 1);
    EXPECT_TRUE(menuTexts(menu(1)).contains("Speedup s&tudy..."));
    EXPECT_TRUE(menuTexts(menu(2)).contains("Slave &statistics"));
    EXPECT_TRUE(frame->action(ID_FILE_EXPORT_TRACE)->isEnabled());
    EXPECT_TRUE(frame->action(ID_VIEW_SPEEDUP_STUDY)->isEnabled());
}

TEST_F(MainWindowExports, TraceAndSvgChartOfTheActiveRun) {
    Document* doc = computed("cyclic4.in", 3);
    ASSERT_NE(doc, nullptr);
    const QString trace = dir.filePath("run.json");
    ASSERT_TRUE(frame->exportTrace(trace));
    const Json t = JsonReader::parse(readText(trace));
    int intervals = 0;
    // Only complete events, with "ph" equal to "X", are counted; the bool adds 0 or 1 per event.
    for (const Json& e : t["traceEvents"].array) intervals += e["ph"].string == "X";
    int recorded = 0;
    // The trace must hold one complete event per interval recorded across all three slave
    // timelines.
    for (int s = 0; s < 3; ++s) recorded += doc->computation()->record().timeline(s).size();
    EXPECT_EQ(intervals, recorded);
    EXPECT_EQ(t["otherData"]["input"].string, "cyclic4.in");

    // The range runs from 0 to at least 3, so a very short run still gets a non-empty range.
    frame->activeView()->setRange(0, std::max<RunTime>(3, doc->computation()->record().wallTime()));
    // The lanes are compared below without the texts: no slave numbers over them.
    frame->action(ID_VIEW_LABELS)->setChecked(false);
    const QString svg = dir.filePath("chart.svg");
    ASSERT_TRUE(frame->exportChart(svg));
    const auto elements = XmlReader::parse(readText(svg));
    // The SVG's first element is its root, and its width must equal the view's width in pixels.
    EXPECT_EQ(elements.front().attr("width"), std::to_string(frame->activeView()->width()));
    int lanes = 0;
    // Lane rectangles are the rects without a class attribute. The same filter is used when
    // repainting below.
    for (const auto& e : elements) lanes += e.name == "rect" && e.attr("class").empty();
    EXPECT_GT(lanes, 10);
    EXPECT_TRUE(frame->exportChart(dir.filePath("chart.png")));

    // The SVG is laid out with the view's font, so its lanes are the window's
    // lanes: every pixel of the lane area painted from the SVG's rectangles and
    // lines, in their order, has the colour the window shows there.
    ChartView* view = frame->activeView();
    // Both images use RGB32, so pixels can be compared as exact colours.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage fromSvg(shown.size(), QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    {
        QPainter painter(&fromSvg);
        // Elements are painted in document order, because later lines and rectangles cover earlier
        // ones just as they do in the window.
        for (const auto& e : elements) {
            if (e.name == "line") {
                painter.setPen(QPen(QColor(QString::fromStdString(e.attr("stroke"))), e.number("stroke-width"),
                                    Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawLine(QPointF(e.number("x1"), e.number("y1")), QPointF(e.number("x2"), e.number("y2")));
            }
            if (e.name != "rect" || !e.attr("class").empty()) continue;
            const QColor c(QString::fromStdString(e.attr("fill")));
            painter.fillRect(QRect(static_cast<int>(e.number("x")), static_cast<int>(e.number("y")),
                                   static_cast<int>(e.number("width")), static_cast<int>(e.number("height"))),
                             c);
        }
    }
    // Only rows inside the chart rectangle are compared, across the full width. Pixels outside
    // that area are not drawn from the lane elements.
    const auto area = view->chartRect();
    ASSERT_GT(area.bottom, area.top);
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != fromSvg.pixel(x, y);
    EXPECT_EQ(differing, 0);

    MessageCapture messages;
    // Exporting to a path in a directory that does not exist fails and raises exactly one message.
    EXPECT_FALSE(frame->exportTrace(dir.filePath("missing/run.json")));
    EXPECT_EQ(messages.texts.size(), 1);
}

// The dock is shown and hidden by the same action, and its table's row count follows the slave
// count of the active run. waitUntil polls, because the table need not be filled at once.
TEST_F(MainWindowExports, SlaveStatisticsDockFollowsTheActiveWindow) {
    Document* a = computed("cyclic4.in", 3);
    ASSERT_NE(a, nullptr);
    frame->action(ID_VIEW_SLAVE_STATISTICS)->trigger();
    EXPECT_TRUE(frame->slaveStatisticsDock()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return frame->slaveStatistics()->table()->rowCount() == 3; }));
    // Computing a second document makes it active, and the statistics switch to its five slaves
    // and to this document.
    Document* b = computed("sample.in", 5);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(waitUntil([&] { return frame->slaveStatistics()->table()->rowCount() == 5; }));
    EXPECT_EQ(frame->slaveStatistics()->view()->document(), b);
    frame->action(ID_VIEW_SLAVE_STATISTICS)->trigger();
    EXPECT_FALSE(frame->slaveStatisticsDock()->isVisible());
}

// The study window opens for the active document, and its title carries that file's name. It is
// closed at the end so it does not outlive the test.
TEST_F(MainWindowExports, SpeedupStudyOfTheActiveFile) {
    ASSERT_NE(frame->openDocument(copyExample(dir, "sample.in", "sample.in")), nullptr);
    SpeedupStudyWindow* study = frame->openSpeedupStudy();
    ASSERT_NE(study, nullptr);
    EXPECT_TRUE(study->isVisible());
    EXPECT_TRUE(study->windowTitle().contains("sample.in"));
    study->close();
}

// A reopened report has a run to trace too: the same events as the run's own trace.
TEST_F(MainWindowExports, TraceOfAReopenedReport) {
    Document* doc = computed("cyclic4.in", 3);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(frame->exportTrace(dir.filePath("run.json")));
    // saveActive writes the report, and reportPathFor gives that report's path so it can be opened
    // as a document of its own.
    ASSERT_TRUE(frame->saveActive());
    Document* reopened = frame->openDocument(doc->reportPathFor(doc->path()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(menuTexts(menu(0)).contains("Export &trace..."));
    EXPECT_TRUE(frame->action(ID_FILE_EXPORT_TRACE)->isEnabled());
    ASSERT_TRUE(frame->exportTrace(dir.filePath("reopened.json")));
    const Json run = JsonReader::parse(readText(dir.filePath("run.json")));
    const Json again = JsonReader::parse(readText(dir.filePath("reopened.json")));
    // Each complete event becomes a key of name, thread, start and duration, and the keys are
    // compared in trace order.
    const auto intervals = [](const Json& t) {
        std::vector<std::string> out;
        for (const Json& e : t["traceEvents"].array)
            if (e["ph"].string == "X")
                out.push_back(e["name"].string + " " + std::to_string(e["tid"].number) + " " +
                              std::to_string(e["ts"].number) + " " + std::to_string(e["dur"].number));
        return out;
    };
    // The run's trace must not be empty, so the equality below cannot hold merely because both
    // lists are empty.
    EXPECT_FALSE(intervals(run).empty());
    EXPECT_EQ(intervals(again), intervals(run));
}

// The table's headers name the unit of the run shown, and no unit where there is no run.
TEST_F(MainWindowExports, SlaveStatisticsHeadersNeverKeepAStaleUnit) {
    // The Computing column header is read afresh on each call, since every wait below polls it.
    const auto header = [&] {
        return frame->slaveStatistics()->table()->horizontalHeaderItem(SlaveStatisticsView::ComputingColumn)->text();
    };
    Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", "c.in"));
    ASSERT_NE(doc, nullptr);
    // Microseconds make the header carry a unit once this run has finished.
    changeSettings(*doc, [](RunSettings& s) {
        s.numSlaves = 2;
        s.timeUnit = TimeUnit::Microseconds;
    });
    frame->action(ID_VIEW_SLAVE_STATISTICS)->trigger();
    frame->computeActive();
    ASSERT_TRUE(waitUntil([&] { return doc->state() == Document::State::Finished; }));
    ASSERT_TRUE(waitUntil([&] { return header() == QStringLiteral("Computing (\u00b5s)"); })) << header().toStdString();
    // A document opened but not computed, then one of File New: no unit.
    ASSERT_NE(frame->openDocument(copyExample(dir, "sample.in", "s.in")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return header() == QStringLiteral("Computing"); })) << header().toStdString();
    frame->newDocument();
    ASSERT_TRUE(waitUntil([&] { return header() == QStringLiteral("Computing"); })) << header().toStdString();
    // Reactivating the first window, the computed c.in, must bring its unit back.
    frame->mdiArea()->setActiveSubWindow(frame->mdiArea()->subWindowList().first());
    ASSERT_TRUE(waitUntil([&] { return header() == QStringLiteral("Computing (\u00b5s)"); })) << header().toStdString();
}

} // namespace
