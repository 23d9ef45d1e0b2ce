/*
 * Drives ChartView and SlaveStatisticsView through a Document that computes real example runs,
 * sending built Qt events straight to the widgets. The fixture opens cyclic4, changes settings,
 * makes the view, computes, waits for Finished, shows the whole run and grabs one paint. That
 * paint fixes the layout that pixel positions and tool tips use. Tests then compare tool tips,
 * zoom, scroll, drag and key handling with the view's range, and compare the per-slave table with
 * sums taken straight from the timelines.
 */
#include "chart/ChartHitTest.hpp"
#include "chart/ChartLayout.hpp"
#include "output/SlaveStatistics.hpp"
#include "shell/ChartView.hpp"
#include "shell/Document.hpp"
#include "shell/SlaveStatisticsView.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTableWidget>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>

using namespace velmora;
using namespace velmora::testing;
using velmora::shell::ChartView;
using velmora::shell::Document;
using velmora::shell::SlaveStatisticsView;

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returns false so the paint still reaches the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A finished counted run of cyclic4 with 3 slaves in a view of 900 x 600
// that shows the whole run, painted once.
struct FinishedRun : ::testing::Test {
    // Holds the copied example file for as long as the document needs it.
    QTemporaryDir dir;
    Document doc;
    std::unique_ptr<ChartView> view;

    void SetUp() override { start(TimeUnit::Milliseconds); }
    // Shared by the microsecond fixture, which passes its own unit.
    void start(TimeUnit unit) {
        ASSERT_TRUE(doc.open(copyExample(dir, "cyclic4.in", "cyclic4.in"), nullptr));
        changeSettings(doc, [unit](RunSettings& s) {
            s.numSlaves = 3;
            s.secondsPerByte = 1e-5;
            s.costSource = CostSource::Counted;
            // Counted cost with 1000 ns a unit, so run times come from counted work and do not
            // depend on the machine.
            s.nanosPerUnit = 1000;
            s.timeUnit = unit;
        });
        view = std::make_unique<ChartView>(&doc);
        view->resize(900, 600);
        doc.compute();
        // waitUntil returning false means the run never finished in time, and the test stops here.
        ASSERT_TRUE(waitUntil([&] { return doc.state() == Document::State::Finished; }));
        view->show();
        ASSERT_TRUE(view->showWholeRun());
        // Without this paint lastLayout has nothing to return to layout() and middleOf.
        view->grab(); // one paint, which fixes the layout the tool tips use
    }
    const RunRecord& record() const { return doc.computation()->record(); }
    // Where the paint put the lanes (a legend wrapped for the window's width included).
    chart::ChartLayout layout() const { return *view->lastLayout(); }
    // The middle of the rectangle drawn for event i of slave s.
    QPoint middleOf(int s, int i) const {
        const RunEvent& e = record().timeline(s).at(i);
        // x is the midpoint of the event's start and end columns, found from the chart's width; y
        // is the middle of slave s's lane.
        const chart::ChartLayout l = layout();
        const int cw = l.chartRect().right - l.chartRect().left;
        const int x = (view->range().timeToX(e.start, cw) + view->range().timeToX(e.end, cw)) / 2;
        return {x, (l.laneTop(s) + l.laneBottom(s)) / 2};
    }
};

TEST_F(FinishedRun, ToolTipDescribesTheIntervalUnderThePointer) {
    int checked = 0;
    for (int s = 0; s < 3; ++s) {
        const SlaveTimeline& t = record().timeline(s);
        // At most 40 intervals in all are checked.
        for (int i = 0; i < t.size() && checked < 40; ++i) {
            const chart::ChartLayout l = layout();
            const int cw = l.chartRect().right - l.chartRect().left;
            // Intervals narrower than three pixels may share their column.
            if (view->range().timeToX(t.at(i).end, cw) - view->range().timeToX(t.at(i).start, cw) < 3) continue;
            const QString tip = view->toolTipAt(middleOf(s, i));
            EXPECT_EQ(tip.toStdString(), chart::describeEvent(s, i, t.at(i), TimeUnit::Milliseconds));
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
    // Event 0 of slave 1 starts at time 0 and receives the initial basis.
    const QString first = view->toolTipAt(middleOf(1, 0));
    EXPECT_TRUE(first.startsWith("slave 1: receiving updates\nstart 0 ms, end ")) << first.toStdString();
    EXPECT_TRUE(first.contains("initial basis"));
    // The curve band has no tool tip.
    EXPECT_TRUE(view->toolTipAt(QPoint(450, 3)).isEmpty());
}

TEST_F(FinishedRun, HoveringShowsTheTipWithoutRepaintingTheChart) {
    PaintCounter counter;
    view->installEventFilter(&counter);
    QCoreApplication::processEvents();
    // The pending events are flushed first, so the count covers only the hover that follows.
    counter.paints = 0;
    const QPoint p = middleOf(0, 1);
    // A ToolTip help event is what Qt sends on hover, so the view builds its tip without any
    // paint.
    QHelpEvent help(QEvent::ToolTip, p, view->mapToGlobal(p));
    QCoreApplication::sendEvent(view.get(), &help);
    QCoreApplication::processEvents();
    // The shown text is the same one toolTipAt gives for that point.
    EXPECT_EQ(QToolTip::text(), view->toolTipAt(p));
    EXPECT_EQ(counter.paints, 0);
    QToolTip::hideText();
    view->removeEventFilter(&counter);
}

// The same run in microseconds: thousands of units, room to zoom in steps.
struct FinishedMicrosecondRun : FinishedRun {
    void SetUp() override { start(TimeUnit::Microseconds); }
};

TEST_F(FinishedRun, AFinishedRunOpensWholeInEveryNewView) {
    const RunTime wall = record().wallTime();
    // A view made after the run ended starts at the whole run, 0 to the wall time, without
    // showWholeRun.
    ChartView another(&doc);
    EXPECT_EQ(another.range().start(), 0);
    EXPECT_EQ(another.range().end(), wall);
}

void sendKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

void sendWheel(QWidget* w, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // An angle of 120 is one wheel notch; the sign chooses forward or back.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &wheel);
}

void sendMouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons held) {
    const QPointF at(x, 300);
    // A move reports no button of its own, only the held ones; press and release name the left
    // button.
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST_F(FinishedMicrosecondRun, WheelPlusAndMinusZoomAroundThePointer) {
    const RunTime wall = record().wallTime();
    // The run must be long enough for several zoom steps to keep a width of whole units.
    ASSERT_GT(wall, 400);
    const int w = view->width();
    // The time under x, using the widget's width as the steps below use it.
    const auto timeAt = [&](int x) { return view->range().xToTime(x, w); };
    struct Step {
        const char* what;
        int x;
        std::function<void()> act;
        double factor;
    };
    const int quarter = w / 4;
    // Each factor divides the width: forward 1.25 (1000 becomes 800), back 0.8 (800 becomes 1000),
    // + 2, - 0.5.
    const std::vector<Step> steps = {
        {"wheel forward", quarter,
         [&] {
             sendWheel(view.get(), {quarter, 300}, {0, 120});
         },
         1.25},
        {"+ under the pointer", 3 * quarter,
         [&] {
             QCursor::setPos(view->mapToGlobal(QPoint(3 * quarter, 300)));
             sendKey(view.get(), Qt::Key_Plus, "+");
         },
         2},
        {"wheel back", quarter,
         [&] {
             sendWheel(view.get(), {quarter, 300}, {0, -120});
         },
         0.8},
        {"+ again", quarter,
         [&] {
             QCursor::setPos(view->mapToGlobal(QPoint(quarter, 300)));
             sendKey(view.get(), Qt::Key_Plus, "+");
         },
         2},
        {"- with the pointer away: around the middle", w / 2,
         [&] {
             // The pointer is off the widget, so - zooms around x = w / 2.
             QCursor::setPos(view->mapToGlobal(QPoint(-40, -40)));
             sendKey(view.get(), Qt::Key_Minus, "-");
         },
         0.5},
    };
    for (const Step& step : steps) {
        const RunTime before = view->range().width();
        const RunTime under = timeAt(step.x);
        step.act();
        const double expected = before / step.factor;
        // A tolerance of one unit allows for the width being rounded to whole units.
        EXPECT_NEAR(static_cast<double>(view->range().width()), expected, 1.0) << step.what;
        // The time under the pointer stays there (to a pixel's worth of time).
        EXPECT_NEAR(static_cast<double>(timeAt(step.x)), static_cast<double>(under),
                    1.0 + static_cast<double>(view->range().width()) / w)
            << step.what;
    }
    // Zooming out stops at the whole run.
    for (int i = 0; i < 30; ++i) sendWheel(view.get(), {quarter, 300}, {0, -120});
    EXPECT_EQ(view->range().start(), 0);
    EXPECT_EQ(view->range().end(), wall);
    // Sideways (or Shift with the wheel) scrolls without zooming.
    view->setRange(wall / 4, wall / 2);
    const RunTime width = view->range().width();
    // Back with Shift moves the range to later times and keeps its width.
    sendWheel(view.get(), {quarter, 300}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(view->range().width(), width);
    EXPECT_GT(view->range().start(), wall / 4);
}

TEST_F(FinishedMicrosecondRun, ADraggedBandBecomesTheRangeAndAClickChangesNothing) {
    const RunTime wall = record().wallTime();
    view->setRange(0, wall);
    const int w = view->width();
    // The times under x 200 and 500 before the drag become the new range.
    const RunTime from = view->range().xToTime(200, w);
    const RunTime to = view->range().xToTime(500, w);
    // The drag runs from right to left, yet the range still comes out ordered from 200 to 500.
    sendMouse(view.get(), QEvent::MouseButtonPress, 500, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseMove, 350, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseMove, 200, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseButtonRelease, 200, Qt::NoButton);
    EXPECT_EQ(view->range().start(), from);
    EXPECT_EQ(view->range().end(), to);

    // A click, a shaky click and a band dropped with Escape leave the range alone.
    const RunTime start = view->range().start();
    const RunTime end = view->range().end();
    // A plain click, then a press and release one pixel apart, which counts as a shaky click and
    // not as a band.
    sendMouse(view.get(), QEvent::MouseButtonPress, 300, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseButtonRelease, 300, Qt::NoButton);
    sendMouse(view.get(), QEvent::MouseButtonPress, 300, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseMove, 301, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseButtonRelease, 301, Qt::NoButton);
    const auto escapeClaimed = [&] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        // Ignored first, so acceptance can only come from the view's own handling.
        override.ignore();
        QCoreApplication::sendEvent(view.get(), &override);
        return override.isAccepted();
    };
    EXPECT_FALSE(escapeClaimed()) << "without a band Escape stays the window's (Stop)";
    // A band is in progress here, so the view claims Escape and the Escape key drops the band
    // before the release.
    sendMouse(view.get(), QEvent::MouseButtonPress, 100, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseMove, 600, Qt::LeftButton);
    EXPECT_TRUE(escapeClaimed()) << "with a band Escape drops it first";
    sendKey(view.get(), Qt::Key_Escape);
    sendMouse(view.get(), QEvent::MouseButtonRelease, 600, Qt::NoButton);
    EXPECT_EQ(view->range().start(), start);
    EXPECT_EQ(view->range().end(), end);
}

TEST_F(FinishedMicrosecondRun, ArrowsMoveTheWayTheyPointAndHomeShowsTheWholeRun) {
    const RunTime wall = record().wallTime();
    // A range 100 units wide; Left moves it 20 units earlier, and each Right moves it 20 units
    // later.
    view->setRange(wall / 2, wall / 2 + 100);
    sendKey(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->range().start(), wall / 2 - 20); // earlier times
    sendKey(view.get(), Qt::Key_Right);
    sendKey(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->range().start(), wall / 2 + 20); // later times
    sendKey(view.get(), Qt::Key_Home);
    EXPECT_EQ(view->range().start(), 0);
    EXPECT_EQ(view->range().end(), wall);
}

// The figures the table must show, summed straight from the timelines.
struct Expected {
    RunTime computing = 0, communication = 0;
    int pairs = 0;
};
// Sums from event 1 on, so each timeline's first event counts in neither sum. Overlap is clipped
// to [from, to] and never below 0. A pair counts when its reduction ends within the range, both
// ends included.
Expected sumOver(const SlaveTimeline& t, RunTime from, RunTime to) {
    Expected x;
    for (int i = 1; i < t.size(); ++i) {
        const RunEvent& e = t.at(i);
        const RunTime overlap = std::max<RunTime>(0, std::min(e.end, to) - std::max(e.start, from));
        if (e.kind == Reducing) {
            x.computing += overlap;
            x.pairs += e.end >= from && e.end <= to;
        } else {
            x.communication += overlap;
        }
    }
    return x;
}

void checkTable(const SlaveStatisticsView& table, const RunRecord& r, RunTime from, RunTime to) {
    QTableWidget* t = table.table();
    // One row for each timeline. The slave comes from its own column, so sorting the rows does not
    // mislead the check.
    ASSERT_EQ(t->rowCount(), r.timelineCount());
    for (int row = 0; row < t->rowCount(); ++row) {
        const int slave = t->item(row, SlaveStatisticsView::SlaveColumn)->data(Qt::DisplayRole).toInt();
        const Expected x = sumOver(r.timeline(slave), from, to);
        const auto cell = [&](int c) { return t->item(row, c)->data(Qt::DisplayRole).toLongLong(); };
        EXPECT_EQ(cell(SlaveStatisticsView::PairsColumn), x.pairs) << slave;
        EXPECT_EQ(cell(SlaveStatisticsView::ComputingColumn), x.computing) << slave;
        EXPECT_EQ(cell(SlaveStatisticsView::CommunicationColumn), x.communication) << slave;
        // Idle is whatever of the range is neither computing nor communication; busy is the rest
        // as a percentage, compared to within 0.05.
        EXPECT_EQ(cell(SlaveStatisticsView::IdleColumn), (to - from) - x.computing - x.communication) << slave;
        EXPECT_NEAR(t->item(row, SlaveStatisticsView::BusyColumn)->data(Qt::DisplayRole).toDouble(),
                    100.0 * static_cast<double>(x.computing + x.communication) / static_cast<double>(to - from), 0.05);
    }
}

TEST_F(FinishedRun, PerSlaveTableMatchesTheTimelinesWholeAndZoomed) {
    SlaveStatisticsView table;
    table.show();
    table.setView(view.get());
    const RunTime wall = record().wallTime();
    checkTable(table, record(), 0, wall);
    // Wall time is in ms because the fixture runs in milliseconds.
    EXPECT_EQ(table.caption(), QStringLiteral("Whole run, 0 to %1 ms").arg(wall));

    // Sorted by pairs reduced, most first.
    table.table()->sortByColumn(SlaveStatisticsView::PairsColumn, Qt::DescendingOrder);
    // Descending sort: each row's pairs are at least the next row's.
    for (int row = 1; row < 3; ++row)
        EXPECT_GE(table.table()->item(row - 1, SlaveStatisticsView::PairsColumn)->data(Qt::DisplayRole).toInt(),
                  table.table()->item(row, SlaveStatisticsView::PairsColumn)->data(Qt::DisplayRole).toInt());

    // The shown range only, and following the view as it moves.
    table.setShownRangeOnly(true);
    // With shown-range-only on, each setRange of the view is enough for the table to follow, with
    // no call on the table.
    view->setRange(wall / 4, wall / 2);
    checkTable(table, record(), wall / 4, wall / 2);
    view->setRange(wall / 3, wall / 3 + 40);
    checkTable(table, record(), wall / 3, wall / 3 + 40);
    table.setShownRangeOnly(false);
    checkTable(table, record(), 0, wall);
}

TEST(SlaveStatisticsViewGrowth, TheTableFollowsARunUnderWay) {
    QTemporaryDir dir;
    Document doc;
    ASSERT_TRUE(doc.open(copyExample(dir, "cyclic5.in", "cyclic5.in"), nullptr));
    changeSettings(doc, [](RunSettings& s) {
        s.numSlaves = 4;
        s.costSource = CostSource::Counted;
    });
    ChartView view(&doc);
    SlaveStatisticsView table;
    table.show();
    table.setView(&view);
    // Before compute the table has no rows.
    EXPECT_EQ(table.table()->rowCount(), 0);
    doc.compute();
    // Rows appear while the run goes on (the table looks twice a second),
    // and the pairs counted grow to the run's total.
    ASSERT_TRUE(waitUntil([&] { return table.table()->rowCount() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return doc.state() == Document::State::Finished; }));
    // The pairs in the rows must add up to the record's total of reduced s-pairs, waiting up to
    // 5000.
    ASSERT_TRUE(waitUntil(
        [&] {
            int pairs = 0;
            for (int row = 0; row < 4; ++row)
                pairs += table.table()->item(row, SlaveStatisticsView::PairsColumn)->data(Qt::DisplayRole).toInt();
            return pairs == doc.computation()->record().spairsReduced();
        },
        5000));
}

} // namespace
