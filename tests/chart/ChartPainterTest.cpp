#include "chart/ChartPainter.hpp"
#include "run/RunFigures.hpp"
#include "support/FakeChartSource.hpp"
#include "support/RecordingCanvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace velmora;
using chart::ChartColor;
using chart::ChartPainter;
using chart::ChartPoint;
using chart::ChartRange;
using chart::ChartRect;
using velmora::testing::FakeChartSource;
using velmora::testing::RecordingCanvas;

namespace {

ChartRange rangeOf(int s, int e) {
    ChartRange r;
    r.set(s, e);
    return r;
}

// Sorted, non-overlapping timelines with gaps and zero-length intervals.
FakeChartSource randomRun(unsigned seed, int slaves, int events) {
    std::mt19937 rng(seed);
    FakeChartSource run;
    const int kinds[] = {Reducing, ReceivingData, SendingResults, ReceivingUpdates};
    for (int s = 0; s < slaves; ++s) {
        std::vector<RunEvent> v{{0, 7, ReceivingUpdates}};
        int t = 7;
        for (int i = 0; i < events; ++i) {
            t += static_cast<int>(rng() % 3);            // sometimes a gap
            const int len = static_cast<int>(rng() % 6); // sometimes zero
            v.push_back({t, t + len, kinds[rng() % 4]});
            t += len;
        }
        run.slaves.push_back(v);
    }
    return run;
}

TEST(ChartPainter, ColoursByKind) {
    const std::pair<int, ChartColor> cases[] = {{Reducing, {0, 0, 255}},       {ReceivingData, {255, 0, 0}},
                                                {SendingResults, {0, 255, 0}}, {ReceivingUpdates, {255, 255, 0}},
                                                {2, {255, 255, 255}},          {QueueLength, {255, 255, 255}}};
    for (const auto& [kind, color] : cases) EXPECT_EQ(ChartPainter::colorForKind(kind), color) << kind;
}

TEST(ChartPainter, SampleTimesSpanTheRange) {
    const ChartRange r = rangeOf(100, 600);
    EXPECT_EQ(ChartPainter::sampleTime(r, 0), 100);
    EXPECT_EQ(ChartPainter::sampleTime(r, 2500), 350);
    EXPECT_EQ(ChartPainter::sampleTime(r, 4999), 599);
    // Large times do not overflow the weighted sum.
    EXPECT_EQ(ChartPainter::sampleTime(rangeOf(2000000000, 2000000080), 2500), 2000000040);
}

TEST(ChartPainter, BusyCountsMatchABruteForceCount) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const FakeChartSource run = randomRun(seed, 6, 400);
        for (const ChartRange& r : {rangeOf(0, 80), rangeOf(300, 1200), rangeOf(500, 503), rangeOf(-50, 5000)}) {
            ChartPainter::BusyCounts busy;
            ChartPainter::busyCounts(run, r, busy);
            for (int k = 0; k < ChartPainter::kSamples; k += 7) {
                const int t = ChartPainter::sampleTime(r, k);
                int expected = 0;
                for (const auto& v : run.slaves) {
                    bool on = false;
                    for (const RunEvent& e : v) on = on || (e.start <= t && t < e.end);
                    expected += on ? 1 : 0;
                }
                ASSERT_EQ(busy[k], expected) << "seed " << seed << " range " << r.start() << " k " << k;
            }
        }
    }
}

TEST(ChartPainter, QueueCurveTakesRecordsInAndNextToTheRange) {
    FakeChartSource run;
    run.master = {{10, 5, QueueLength}, {50, 3, QueueLength},  {60, 9, 2},
                  {90, 2, QueueLength}, {200, 1, QueueLength}, {300, 0, QueueLength}};
    const ChartRect plot{0, 5, 800, 88};
    const auto segments = ChartPainter::queueSegments(run, rangeOf(20, 100), plot, 800, 5);
    // (10,5) lies left of the chart and only starts the curve; (60,9,2) is no queue
    // sample; (300,0) is neither in the range nor next to a record in it.
    const std::vector<ChartPainter::Segment> expected = {
        {{300, 88 - 83 * 3 / 5}, {700, 88 - 83 * 2 / 5}},
        {{700, 88 - 83 * 2 / 5}, {1800, 88 - 83 * 1 / 5}},
    };
    EXPECT_EQ(segments, expected);
    EXPECT_TRUE(ChartPainter::queueSegments(run, rangeOf(400, 480), plot, 800, 5).empty());
}

TEST(ChartPainter, StatisticsLines) {
    EXPECT_EQ(ChartPainter::communicationLine(288, 65), "t(COMM) = 0.288 sec.   t(COMP) = 0.065 sec.");
    EXPECT_EQ(ChartPainter::wallLine(298, 65), "t(WALL) = 0.298 sec.   SPEEDUP = 0.218");
    EXPECT_EQ(ChartPainter::wallLine(0, 0), "t(WALL) = 0.000 sec.   SPEEDUP = n/a");
}

TEST(ChartPainter, NothingBeforeTheRunHasTimelines) {
    FakeChartSource run;
    RecordingCanvas canvas(800, 600);
    const ChartRange r;
    EXPECT_EQ(ChartPainter(run, r, canvas).paint(), ChartRect{});
    EXPECT_TRUE(canvas.fills.empty());
    EXPECT_TRUE(canvas.texts.empty());
}

// Ten slaves, each busy over the whole range in a kind of its own.
FakeChartSource tenLanes() {
    FakeChartSource run;
    const int kinds[] = {Reducing, ReceivingData, SendingResults, ReceivingUpdates};
    for (int i = 0; i < 10; ++i) run.slaves.push_back({{0, 200, kinds[i % 4]}});
    run.master = {{40, 3, QueueLength}};
    return run;
}

TEST(ChartPainter, LanesAndBandWhereTheLayoutPutsThem) {
    const FakeChartSource run = tenLanes();
    RecordingCanvas canvas(800, 500 + 3 * RecordingCanvas::kLineHeight + 26);
    const ChartRange r;
    EXPECT_EQ(ChartPainter(run, r, canvas).paint(), (ChartRect{0, 100, 800, 500}));
    ASSERT_FALSE(canvas.fills.empty());
    EXPECT_EQ(canvas.fills[0].rect, (ChartRect{0, 0, 800, 94}));
    EXPECT_EQ(canvas.fills[0].color, ChartPainter::kBlack);
    int lanes = 0;
    for (const auto& f : canvas.fills) {
        if (f.rect.top < 100 || f.rect.top >= 500) continue;
        const int i = (f.rect.top - 100) / 40;
        EXPECT_EQ(f.rect, (ChartRect{0, 100 + 40 * i, 2000, 134 + 40 * i}));
        EXPECT_EQ(f.color, ChartPainter::colorForKind(run.slaves[i][0].kind));
        ++lanes;
    }
    EXPECT_EQ(lanes, 10);
    // All ten busy: the red curve runs along the top of the plot area.
    ASSERT_EQ(canvas.polylines.size(), 3u); // busy curve, then the two scale brackets
    EXPECT_EQ(canvas.polylines[0].size(), static_cast<std::size_t>(ChartPainter::kSamples));
    for (const ChartPoint& p : canvas.polylines[0]) ASSERT_EQ(p.y, 5);
    EXPECT_TRUE(canvas.hasText("Legend:   "));
    EXPECT_TRUE(canvas.hasText("10")); // busy scale
    EXPECT_TRUE(canvas.hasText("3"));  // queue scale
    EXPECT_TRUE(canvas.hasText("<<<(0)"));
    EXPECT_TRUE(canvas.hasText("(80)>>>"));
    EXPECT_TRUE(canvas.hasText("(48)"));
    ASSERT_EQ(canvas.frames.size(), 1u);
    EXPECT_EQ(canvas.frames[0].color, ChartPainter::kBlue);
}

TEST(ChartPainter, NoLegendWhenTheWindowIsTooLow) {
    const FakeChartSource run = tenLanes();
    RecordingCanvas canvas(800, 5 * (3 * RecordingCanvas::kLineHeight + 26));
    const ChartRange r;
    const ChartRect chart = ChartPainter(run, r, canvas).paint();
    EXPECT_EQ(chart.bottom, canvas.height());
    EXPECT_FALSE(canvas.hasText("Legend:   "));
    EXPECT_TRUE(canvas.frames.empty());
    for (const auto& t : canvas.texts) EXPECT_EQ(t.text.find("t(WALL)"), std::string::npos);
}

TEST(ChartPainter, VisitsOnlyTheEventsOfTheShownRange) {
    FakeChartSource run;
    const int slaves = 8;
    const int perSlave = 20000;
    for (int s = 0; s < slaves; ++s) {
        std::vector<RunEvent> v;
        for (int i = 0; i < perSlave; ++i) v.push_back({10 * i, 10 * i + 10, i % 2 ? Reducing : ReceivingData});
        run.slaves.push_back(v);
    }
    RecordingCanvas canvas(1000, 700);
    const ChartRange narrow = rangeOf(100000, 101000); // about 100 events per slave
    ChartPainter(run, narrow, canvas).paint();
    EXPECT_LE(run.fetched, 2L * slaves * 103);
    EXPECT_GE(run.fetched, 2L * slaves * 100);

    run.fetched = 0;
    const ChartRange whole = rangeOf(0, 10 * perSlave);
    ChartPainter(run, whole, canvas).paint();
    EXPECT_GE(run.fetched, 2L * slaves * (perSlave - 5));
}

TEST(ChartPainter, LabelsNameTheLanesTheUnitAndOnlyTheSidesWithMore) {
    const FakeChartSource run = tenLanes(); // wall time 200
    chart::ChartOptions labels;
    labels.labels = true;
    struct Case {
        int start;
        int end;
        const char* left;
        const char* right;
    };
    const Case cases[] = {{0, 80, "(0)", "(80)>>>"}, {60, 140, "<<<(60)", "(140)>>>"}, {120, 200, "<<<(120)", "(200)"}};
    for (const Case& c : cases) {
        RecordingCanvas canvas(800, 500 + 3 * RecordingCanvas::kLineHeight + 26);
        const ChartRange r = rangeOf(c.start, c.end);
        ChartPainter(run, r, canvas, labels).paint();
        EXPECT_TRUE(canvas.hasText(c.left)) << c.start;
        EXPECT_TRUE(canvas.hasText(c.right)) << c.start;
        const auto* unit = canvas.findText(" ms");
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->at.x, RecordingCanvas::kCharWidth * static_cast<int>(std::string(c.left).size()));
        // Lane i covers rows 100 + 40i .. 133 + 40i: its number sits in the middle, at the left.
        for (int i = 0; i < 10; ++i) {
            const auto* label = canvas.findText("#" + std::to_string(i));
            ASSERT_NE(label, nullptr) << i;
            EXPECT_EQ(label->at, (ChartPoint{2, 100 + 40 * i + (34 - 13) / 2})) << i;
        }
    }
    // Without labels nothing of this is drawn, and the marks are always there.
    RecordingCanvas plain(800, 500 + 3 * RecordingCanvas::kLineHeight + 26);
    const ChartRange whole = rangeOf(0, 200);
    ChartPainter(run, whole, plain).paint();
    EXPECT_TRUE(plain.hasText("<<<(0)"));
    EXPECT_TRUE(plain.hasText("(200)>>>"));
    EXPECT_FALSE(plain.hasText(" ms"));
    EXPECT_FALSE(plain.hasText("#0"));
}

TEST(ChartPainter, LowLanesAreLabelledEveryFewLanesWithoutOverlap) {
    FakeChartSource run;
    for (int i = 0; i < 60; ++i) run.slaves.push_back({{0, 100, Reducing}});
    chart::ChartOptions labels;
    labels.labels = true;
    RecordingCanvas canvas(800, 700);
    const ChartRange r;
    ChartPainter(run, r, canvas, labels).paint();
    std::vector<int> ys;
    for (const auto& t : canvas.texts)
        if (t.text[0] == '#') ys.push_back(t.at.y);
    ASSERT_GE(ys.size(), 5u);
    EXPECT_LT(ys.size(), 60u);
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i] - ys[i - 1], RecordingCanvas::kLineHeight);
}

TEST(ChartPainter, RoomyStatisticsFrameEveryTextWithTheIdleTimeInAnyFont) {
    EXPECT_EQ(ChartPainter::idleText(1234), "t(IDLE) = 1.234 sec.");
    chart::ChartOptions roomy;
    roomy.roomyStatistics = true;
    FakeChartSource run = tenLanes();
    run.slaves[0].push_back({200, 260, Reducing});      // 60 ms computing, wall time 260
    run.slaves[1].push_back({200, 230, ReceivingData}); // 30 ms communication
    struct Font {
        int charWidth;
        int lineHeight;
    };
    for (const Font f : {Font{7, 13}, Font{5, 22}, Font{12, 30}}) {
        RecordingCanvas canvas(2000, 900, f.charWidth, f.lineHeight);
        const ChartRange r;
        ChartPainter(run, r, canvas, roomy).paint();
        ASSERT_EQ(canvas.frames.size(), 1u);
        const ChartRect frame = canvas.frames[0].rect;
        int inside = 0;
        for (const auto& t : canvas.texts) {
            if (t.text.find("t(") == std::string::npos) continue;
            ++inside;
            const int right = t.at.x + f.charWidth * static_cast<int>(t.text.size());
            const int bottom = t.at.y + f.lineHeight;
            // Clear of the frame's one-pixel lines on every side.
            EXPECT_GT(t.at.x, frame.left) << t.text;
            EXPECT_LT(right, frame.right - 1) << t.text;
            EXPECT_GT(t.at.y, frame.top) << t.text;
            EXPECT_LT(bottom, frame.bottom - 1) << t.text;
            EXPECT_LE(frame.bottom, canvas.height()) << "inside the window";
        }
        EXPECT_EQ(inside, 3) << "communication, wall and idle";
        // 260 ms x 10 slaves - 30 - 60, after the second line.
        const auto* idle = canvas.findText("   t(IDLE) = 2.510 sec.");
        ASSERT_NE(idle, nullptr);
        const auto* wall = canvas.findText(ChartPainter::wallLine(260, 60));
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(idle->at, (ChartPoint{wall->at.x + f.charWidth * static_cast<int>(wall->text.size()), wall->at.y}));
        EXPECT_LE(frame.right, canvas.width());
    }
    // A window too narrow for the idle time leaves it out rather than cut it.
    RecordingCanvas narrow(1000, 700);
    const ChartRange r;
    ChartPainter(run, r, narrow, roomy).paint();
    EXPECT_TRUE(narrow.hasText(ChartPainter::wallLine(260, 60)));
    for (const auto& t : narrow.texts) EXPECT_EQ(t.text.find("IDLE"), std::string::npos);
}

// The options every window and the batch tool's SVG draw with.
chart::ChartOptions viewAids() {
    chart::ChartOptions o;
    o.labels = true;
    o.roomyStatistics = true;
    o.wrapLegend = true;
    o.curvesClearOfScales = true;
    return o;
}

bool inside(const ChartRect& r, int w, int h) { return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h; }

// The legend keys the master's lane exactly when there is one (a charged
// master), whether the key stays on one row or wraps in a narrow window, and
// the key stays inside the window.
TEST(ChartPainter, LegendKeysTheMasterLaneExactlyWhenItIsDrawn) {
    SlaveTimeline work;
    work.append({0, 30, MasterWork});
    work.append({100, 120, MasterWork});
    const std::string key = " - master's work   ";
    const ChartColor magenta = chart::ChartPalette::standard().masterWork;
    for (const bool charged : {false, true})
        for (const bool wrap : {false, true})
            for (const int width : {1600, 520}) {
                if (!wrap && width < 1600) continue; // the plain key is cut by a narrow window
                SCOPED_TRACE(std::string(charged ? "charged" : "free") + (wrap ? " wrapped " : " plain ") +
                             std::to_string(width));
                FakeChartSource run = tenLanes();
                if (charged) run.masterWork = &work;
                RecordingCanvas canvas(width, 700);
                chart::ChartOptions options = viewAids();
                options.wrapLegend = wrap;
                const ChartRange range;
                ChartPainter painter(run, range, canvas, options);
                painter.paint();
                ASSERT_NE(painter.layout(), nullptr);
                const RecordingCanvas::Text* text = canvas.findText(key);
                EXPECT_EQ(text != nullptr, charged);
                // The swatch beside the key: a magenta fill below the time axis.
                int swatches = 0;
                for (const auto& f : canvas.fills)
                    if (f.color == magenta && f.rect.top > painter.layout()->legend().top) {
                        ++swatches;
                        EXPECT_TRUE(inside(f.rect, width, 700));
                    }
                EXPECT_EQ(swatches, charged ? 1 : 0);
                if (text != nullptr) {
                    EXPECT_LE(text->at.x + RecordingCanvas::kCharWidth * static_cast<int>(key.size()), width);
                }
            }
}

// The axis numbers never run into each other: where a window is too narrow
// for the numbers of a long run, the parts' numbers are left out rather than
// written over each other and over the range's ends.
TEST(ChartPainter, AxisNumbersNeverOverlap) {
    const FakeChartSource run = tenLanes();
    struct Case {
        int width;
        long start;
        long end;
        bool labels;
        int parts;
    };
    const Case cases[] = {
        {800, 0, 200, false, 4},                                            // room for every number
        {800, 0, 200, true, 4},           {350, 0, 740094, true, 2},        // a tiled window of a microsecond run
        {350, 0, 740094, false, 2},       {200, 1000000, 1740094, true, 0}, // only the ends fit
        {1400, 979064, 1383212, true, 4},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(c.width, 700);
        chart::ChartOptions options;
        options.labels = c.labels;
        // The painter keeps a reference to the range: it must outlive it.
        const auto range = rangeOf(static_cast<int>(c.start), static_cast<int>(c.end));
        ChartPainter painter(run, range, canvas, options);
        painter.paint();
        ASSERT_NE(painter.layout(), nullptr);
        const int axis = painter.layout()->legend().top;
        std::vector<ChartRect> drawn;
        int parts = 0;
        for (const auto& t : canvas.texts) {
            if (t.at.y != axis + 10 && t.at.y != axis + 11) continue;
            parts += t.at.y == axis + 11;
            drawn.push_back({t.at.x, t.at.y, t.at.x + RecordingCanvas::kCharWidth * static_cast<int>(t.text.size()),
                             t.at.y + RecordingCanvas::kLineHeight});
        }
        EXPECT_EQ(parts, c.parts) << c.width << " " << c.end;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_GE(drawn[i].left, 0) << c.width;
            EXPECT_LE(drawn[i].right, c.width) << c.width;
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_TRUE(drawn[i].right <= drawn[j].left || drawn[j].right <= drawn[i].left)
                    << c.width << " " << c.end << ": texts " << i << " and " << j;
        }
    }
}

TEST(ChartPainter, AWrappedLegendKeepsTheStatisticsWholeAtAnyWidth) {
    FakeChartSource run = tenLanes();
    run.slaves[0].push_back({200, 260, Reducing});
    const int height = 700;
    struct Case {
        int width;
        int shelves;
        bool narrow;
    };
    // 7 pixels a character: the key's columns are 211, 197 and 253 wide
    // after the 70 of "Legend:   ", the wide statistics 304 with their margin
    // and one figure a line 143.
    const Case cases[] = {
        {1200, 1, false}, {1000, 2, false}, {700, 2, false}, {560, 3, false}, {330, 4, false}, {300, 4, true},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(c.width, height);
        const ChartRange r = rangeOf(0, 260);
        ChartPainter painter(run, r, canvas, viewAids());
        const ChartRect lanes = painter.paint();
        ASSERT_NE(painter.layout(), nullptr);
        ASSERT_TRUE(painter.layout()->legendFits()) << c.width;
        const int legendTop = painter.layout()->legend().top;
        EXPECT_EQ(lanes.bottom, legendTop) << c.width;
        EXPECT_EQ(painter.layout()->legendHeight(),
                  3 * 13 + 26 + (c.shelves - 1) * (2 * 18 + 4) + (c.narrow ? 2 * 18 : 0))
            << c.width;

        const ChartRect box = painter.statisticsBox();
        EXPECT_TRUE(inside(box, c.width, height)) << c.width << ": " << box.left << " " << box.right;
        EXPECT_GT(box.top, legendTop) << c.width;
        ASSERT_EQ(canvas.frames.size(), 1u);
        EXPECT_EQ(canvas.frames[0].rect, box);
        // Every figure is there, inside the box, and no two texts of the
        // legend overlap or run past the right edge.
        std::vector<const RecordingCanvas::Text*> legend;
        for (const auto& t : canvas.texts)
            if (t.at.y > legendTop + 11 + 13) legend.push_back(&t);
        for (const char* figure : {"t(COMM) = ", "t(COMP) = ", "t(WALL) = ", "SPEEDUP = "}) {
            const auto found = std::find_if(legend.begin(), legend.end(),
                                            [&](const auto* t) { return t->text.find(figure) != std::string::npos; });
            ASSERT_NE(found, legend.end()) << c.width << " " << figure;
            EXPECT_GE((*found)->at.x, box.left) << figure;
            EXPECT_LE((*found)->at.x + 7 * static_cast<int>((*found)->text.size()), box.right) << figure;
        }
        const auto extent = [](const RecordingCanvas::Text* t) {
            const std::size_t used = t->text.find_last_not_of(' ') + 1; // trailing spaces are room, not ink
            return ChartRect{t->at.x, t->at.y, t->at.x + 7 * static_cast<int>(used), t->at.y + 13};
        };
        for (std::size_t i = 0; i < legend.size(); ++i) {
            const ChartRect a = extent(legend[i]);
            EXPECT_LE(a.right, c.width) << c.width << " " << legend[i]->text;
            for (std::size_t j = i + 1; j < legend.size(); ++j) {
                const ChartRect b = extent(legend[j]);
                const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
                EXPECT_TRUE(apart) << c.width << ": " << legend[i]->text << " / " << legend[j]->text;
            }
        }
        EXPECT_EQ(canvas.hasText(" - reducing   "), true) << c.width;
        EXPECT_EQ(canvas.hasText(" # of slaves busy   "), true) << c.width;
    }
}

TEST(ChartPainter, AWideWindowDrawsTheWrappedLegendAsTheRoomyOne) {
    const FakeChartSource run = tenLanes();
    chart::ChartOptions roomy = viewAids();
    roomy.wrapLegend = false;
    RecordingCanvas plain(1400, 700);
    RecordingCanvas wrapped(1400, 700);
    const ChartRange r;
    ChartPainter(run, r, plain, roomy).paint();
    ChartPainter(run, r, wrapped, viewAids()).paint();
    ASSERT_EQ(plain.texts.size(), wrapped.texts.size());
    for (std::size_t i = 0; i < plain.texts.size(); ++i) {
        EXPECT_EQ(plain.texts[i].text, wrapped.texts[i].text);
        EXPECT_EQ(plain.texts[i].at, wrapped.texts[i].at) << plain.texts[i].text;
    }
    ASSERT_EQ(plain.frames.size(), 1u);
    ASSERT_EQ(wrapped.frames.size(), 1u);
    EXPECT_EQ(plain.frames[0].rect, wrapped.frames[0].rect);
}

TEST(ChartPainter, AWrappedLegendTooTallForTheWindowIsLeftOut) {
    const FakeChartSource run = tenLanes();
    // Tall enough for the usual legend, too low for four shelves in half of it.
    RecordingCanvas canvas(330, 360);
    const ChartRange r;
    ChartPainter painter(run, r, canvas, viewAids());
    const ChartRect lanes = painter.paint();
    EXPECT_FALSE(painter.layout()->legendFits());
    EXPECT_EQ(lanes.bottom, 360);
    EXPECT_TRUE(canvas.frames.empty());
    EXPECT_EQ(painter.statisticsBox(), ChartRect{});
    for (const auto& t : canvas.texts) EXPECT_EQ(t.text.find("t(WALL)"), std::string::npos);
}

TEST(ChartPainter, TheBusyCurveIsDrawnLastAndClearOfTheScalesBrackets) {
    // All ten busy: the busy curve runs along the top of the plot area (rows 5 to 88).
    FakeChartSource run = tenLanes();
    run.master = {{0, 1, QueueLength}, {40, 3, QueueLength}, {70, 2, QueueLength}};
    RecordingCanvas canvas(1200, 500 + 3 * RecordingCanvas::kLineHeight + 26); // a legend of one shelf
    const ChartRange r;
    ChartPainter(run, r, canvas, viewAids()).paint();
    ASSERT_EQ(canvas.polylines.size(), 3u); // busy curve, then the two scale brackets
    for (const ChartPoint& p : canvas.polylines[0]) ASSERT_EQ(p.y, 5);
    // The queue curve's lines come before it.
    int queueLines = 0;
    for (const auto& l : canvas.lines) {
        if (!(l.color == ChartPainter::kGreen) || l.width != 2 || l.from.y > 94) continue;
        ++queueLines;
        EXPECT_LT(l.order, canvas.polylineOrder[0]);
    }
    EXPECT_GT(queueLines, 0);
    // Each bracket stands three pixels off the plot area at both ends, so a
    // curve at full scale or at zero does not run into it.
    for (std::size_t b = 1; b < 3; ++b) {
        const auto& bracket = canvas.polylines[b];
        ASSERT_EQ(bracket.size(), 4u);
        EXPECT_EQ(bracket.front().y, 2);
        EXPECT_EQ(bracket.back().y, 91);
    }
    EXPECT_EQ(canvas.findText("10")->at.y, 5 - 13 / 2); // the number stays where it was
}

// What a viewer without red-green vision sees (Machado, Oliveira and Fernandes
// 2009, full severity), in sRGB.
ChartColor simulate(const double m[3][3], ChartColor c) {
    const auto lin = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const auto gamma = [](double x) {
        x = std::clamp(x, 0.0, 1.0);
        return static_cast<int>(std::lround(255 * (x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055)));
    };
    const double l[3] = {lin(c.r), lin(c.g), lin(c.b)};
    double o[3];
    for (int i = 0; i < 3; ++i) o[i] = m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2];
    return {gamma(o[0]), gamma(o[1]), gamma(o[2])};
}

// The smallest distance between two of the colours as seen without red or without green vision.
double closestPair(const std::vector<ChartColor>& colours) {
    static const double protan[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    static const double deutan[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    double best = 1e9;
    for (const auto* m : {protan, deutan})
        for (std::size_t i = 0; i < colours.size(); ++i)
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                const ChartColor a = simulate(m, colours[i]);
                const ChartColor b = simulate(m, colours[j]);
                best = std::min(best, std::hypot(a.r - b.r, a.g - b.g, a.b - b.b));
            }
    return best;
}

TEST(ChartPainter, ColourBlindPaletteKeepsLanesAndCurvesApart) {
    const auto laneColours = [](const chart::ChartPalette& p) {
        return std::vector<ChartColor>{p.reducing, p.receivingData, p.sendingResults, p.receivingUpdates,
                                       ChartPainter::kWhite};
    };
    const auto curves = [](const chart::ChartPalette& p) {
        return std::vector<ChartColor>{p.busyCurve, p.queueCurve, ChartPainter::kBlack};
    };
    const chart::ChartPalette standard = chart::ChartPalette::standard();
    const chart::ChartPalette safe = chart::ChartPalette::colourBlind();
    EXPECT_LT(closestPair(laneColours(standard)), 50.0) << "green and yellow lanes merge";
    EXPECT_GT(closestPair(laneColours(safe)), 100.0);
    EXPECT_GT(closestPair(curves(safe)), 100.0);

    // The painter draws with the palette it is given: no pure red or green anywhere.
    chart::ChartOptions options;
    options.palette = safe;
    const FakeChartSource run = tenLanes();
    RecordingCanvas canvas(800, 500 + 3 * RecordingCanvas::kLineHeight + 26);
    const ChartRange r;
    ChartPainter(run, r, canvas, options).paint();
    for (const auto& f : canvas.fills) {
        EXPECT_NE(f.color, ChartPainter::kRed);
        EXPECT_NE(f.color, ChartPainter::kGreen);
    }
    for (const auto& l : canvas.lines) {
        EXPECT_NE(l.color, ChartPainter::kRed);
        EXPECT_NE(l.color, ChartPainter::kGreen);
    }
    ASSERT_FALSE(canvas.polylineColors.empty());
    EXPECT_EQ(canvas.polylineColors[0], safe.busyCurve);
    int lanes = 0;
    for (const auto& f : canvas.fills) {
        if (f.rect.top < 100 || f.rect.top >= 500) continue;
        EXPECT_EQ(f.color, safe.forKind(run.slaves[(f.rect.top - 100) / 40][0].kind));
        ++lanes;
    }
    EXPECT_EQ(lanes, 10);
}

} // namespace

namespace {

// A run whose reductions all rounded to 0 ms says why its lanes show no
// reducing, in one line inside the curves' plot (over no lane); any other
// run draws no such line.
TEST(ChartPainter, AnEmptyLookingRunSaysWhyInsideTheLanes) {
    struct Case {
        const char* what;
        int steps;
        TimeUnit unit;
        bool reducingInterval;
        bool hint;
    };
    const Case cases[] = {
        {"steps, no computing time", 40, TimeUnit::Milliseconds, false, true},
        {"no steps", 0, TimeUnit::Milliseconds, false, false},
        {"computing time shown", 40, TimeUnit::Milliseconds, true, false},
        {"microseconds", 40, TimeUnit::Microseconds, false, false},
    };
    const std::string hint = zeroComputingHint(HintPlace::Chart);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeChartSource run = tenLanes();
        run.steps = c.steps;
        run.unit = c.unit;
        if (c.reducingInterval) run.slaves[1].push_back({200, 210, Reducing});
        RecordingCanvas canvas(800, 500 + 3 * RecordingCanvas::kLineHeight + 26);
        const ChartRange r;
        const ChartRect lanes = ChartPainter(run, r, canvas).paint();
        const auto* line = canvas.findText(hint);
        ASSERT_EQ(line != nullptr, c.hint);
        if (line == nullptr) continue;
        const ChartRect plot =
            chart::ChartLayout(canvas.width(), canvas.height(), 10, RecordingCanvas::kLineHeight).plot();
        const int width = RecordingCanvas::kCharWidth * static_cast<int>(hint.size());
        EXPECT_GE(line->at.x, plot.left + 30); // clear of the scales
        EXPECT_LE(line->at.x + width, plot.right - 30);
        EXPECT_GE(line->at.y, plot.top);
        EXPECT_LE(line->at.y + RecordingCanvas::kLineHeight, plot.bottom);
        EXPECT_LE(line->at.y + RecordingCanvas::kLineHeight, lanes.top);
    }
}

} // namespace
