/*
 * Checks that the SVG output matches what the chart painter draws, and that the speedup plot
 * scales and labels its series correctly. The main test paints a fake run once into a
 * RecordingCanvas that uses the SVG canvas's font extents, and once through runChartSvg. It parses
 * the SVG with XmlReader and compares rectangles, lines, polylines and texts with the recording,
 * in order. Fills are compared only after the same edge cut the SVG applies. The other tests cover
 * text escaping and width, cutting of far coordinates, nice axis ceilings, point placement, the
 * ideal line, missing or NaN figures, and whether every series stays inside the frame.
 */
#include "chart/ChartExport.hpp"
#include "chart/ChartPainter.hpp"
#include "chart/SvgCanvas.hpp"
#include "support/FakeChartSource.hpp"
#include "support/MiniXml.hpp"
#include "support/RecordingCanvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace velmora;
using namespace velmora::chart;
using velmora::testing::FakeChartSource;
using velmora::testing::RecordingCanvas;
using velmora::testing::XmlElement;
using velmora::testing::XmlReader;

namespace {

// Two slaves and a queue: the worked example's timelines.
FakeChartSource smallRun() {
    // Each slave's intervals run back to back from 0, so slave 0 ends at 255 and slave 1 at 298;
    // the range 0..298 in the first case therefore spans the whole run.
    FakeChartSource run;
    run.slaves = {{{0, 100, 5},
                   {100, 120, 3},
                   {120, 125, 1},
                   {125, 137, 4},
                   {137, 173, 3},
                   {173, 183, 1},
                   {183, 195, 4},
                   {195, 255, 5}},
                  {{0, 100, 5}, {100, 128, 3}, {128, 178, 1}, {178, 238, 4}, {238, 298, 5}}};
    run.master = {{137, 2, QueueLength}, {298, 1, QueueLength}, {298, 0, QueueLength}};
    return run;
}

// Holds each side to at most 4 pixels outside the canvas, as the SVG canvas does; for example, a
// left edge of -2000000000 on a 100-wide canvas becomes -4. A rectangle lying wholly outside ends
// up empty and is dropped by the caller.
ChartRect clip(const ChartRect& r, int w, int h) {
    return {std::max(r.left, -4), std::max(r.top, -4), std::min(r.right, w + 4), std::min(r.bottom, h + 4)};
}

// Expects "#rrggbb" and reads the three two-digit hex pairs at offsets 1, 3 and 5.
ChartColor parseColor(const std::string& hex) {
    return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
            std::stoi(hex.substr(5, 2), nullptr, 16)};
}

// Parses an SVG points list such as "3,4 10,20" into {3,4} and {10,20}; each pair must contain a
// comma and ends at the next space or at the end of the string.
std::vector<ChartPoint> parsePoints(const std::string& s) {
    std::vector<ChartPoint> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t comma = s.find(',', i);
        std::size_t space = s.find(' ', comma);
        if (space == std::string::npos) space = s.size();
        out.push_back({std::stoi(s.substr(i, comma - i)), std::stoi(s.substr(comma + 1, space - comma - 1))});
        // At the last pair, space equals the string's size, so i moves past the end and the loop
        // stops.
        i = space + 1;
    }
    return out;
}

// The chart drawn into an SVG holds exactly the rectangles, lines and
// polylines the painter asked for — in order, with their colours — as a
// recording of the same paint with the same font extents shows; so the batch
// tool's chart is the window's chart.
TEST(SvgCanvas, ChartElementForElementAsThePainterDrewIt) {
    const FakeChartSource run = smallRun();
    // The second case shows only 100..200 of the run, so intervals that cross the range edges are
    // drawn partly outside the canvas.
    for (const auto& [w, h, start, end] : {std::tuple{900, 600, 0, 298}, std::tuple{640, 480, 100, 200}}) {
        ChartRange range;
        range.set(start, end);
        ChartOptions options;
        options.labels = true;
        options.roomyStatistics = true;
        // Giving the recording the SVG's character width and line height keeps text-dependent
        // layout identical, so positions can be compared exactly.
        RecordingCanvas recording(w, h, SvgCanvas::kCharWidth, SvgCanvas::kLineHeight);
        ChartPainter(run, range, recording, options).paint();
        const std::string svg = runChartSvg(run, range, options, w, h);
        const std::vector<XmlElement> elements = XmlReader::parse(svg);

        ASSERT_EQ(elements.front().name, "svg");
        EXPECT_EQ(elements.front().attr("width"), std::to_string(w));
        std::vector<const XmlElement*> fills, frames, lines, polylines, texts;
        for (const XmlElement& e : elements) {
            const std::string cls = e.attr("class");
            // Plain fills have no class and frames carry class "frame"; frames are only counted,
            // not compared by coordinates.
            if (e.name == "rect" && cls.empty()) fills.push_back(&e);
            else if (e.name == "rect" && cls == "frame") frames.push_back(&e);
            else if (e.name == "line") lines.push_back(&e);
            else if (e.name == "polyline") polylines.push_back(&e);
            else if (e.name == "text") texts.push_back(&e);
        }
        // Recorded fills are cut and filtered like the SVG's before comparison, because the SVG
        // omits empty rectangles and cuts far-out ones.
        std::vector<RecordingCanvas::Fill> drawn;
        for (const auto& f : recording.fills) {
            const ChartRect c = clip(f.rect, w, h);
            if (c.right > c.left && c.bottom > c.top) drawn.push_back({c, f.color});
        }
        ASSERT_EQ(fills.size(), drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const XmlElement& e = *fills[i];
            // Rebuilds left/top/right/bottom from the SVG's x, y, width and height so the result
            // can be compared with ChartRect directly.
            const ChartRect r{static_cast<int>(e.number("x")), static_cast<int>(e.number("y")),
                              static_cast<int>(e.number("x") + e.number("width")),
                              static_cast<int>(e.number("y") + e.number("height"))};
            EXPECT_EQ(r, drawn[i].rect) << "fill " << i;
            EXPECT_EQ(parseColor(e.attr("fill")), drawn[i].color) << "fill " << i;
        }
        ASSERT_EQ(lines.size(), recording.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& l = recording.lines[i];
            EXPECT_EQ((ChartPoint{static_cast<int>(lines[i]->number("x1")), static_cast<int>(lines[i]->number("y1"))}),
                      l.from);
            EXPECT_EQ((ChartPoint{static_cast<int>(lines[i]->number("x2")), static_cast<int>(lines[i]->number("y2"))}),
                      l.to);
            EXPECT_EQ(parseColor(lines[i]->attr("stroke")), l.color);
            EXPECT_EQ(lines[i]->number("stroke-width"), l.width);
        }
        ASSERT_EQ(polylines.size(), recording.polylines.size());
        for (std::size_t i = 0; i < polylines.size(); ++i) {
            EXPECT_EQ(parsePoints(polylines[i]->attr("points")), recording.polylines[i]);
            EXPECT_EQ(parseColor(polylines[i]->attr("stroke")), recording.polylineColors[i]);
        }
        std::size_t visibleFrames = 0;
        for (const auto& f : recording.frames) {
            const ChartRect c = clip(f.rect, w, h);
            if (c.right > c.left && c.bottom > c.top) ++visibleFrames;
        }
        EXPECT_EQ(frames.size(), visibleFrames);
        ASSERT_EQ(texts.size(), recording.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i]->text, recording.texts[i].text);
    }
}

TEST(SvgCanvas, TextIsEscapedAndMeasuredByCharacter) {
    SvgCanvas c(100, 50);
    // The string contains characters that XML must escape and a two-byte micro sign; reading back
    // the original text shows that escaping round-trips.
    c.text({1, 2}, "a<b & \"c\" \u00b5s");
    // Width is counted per character, not per byte: "µs" measures two character widths.
    EXPECT_EQ(c.textExtent("\u00b5s").width, 2 * SvgCanvas::kCharWidth);
    // Empty and inverted rectangles draw nothing; coordinates far outside are cut.
    c.fillRect({10, 10, 10, 20}, {1, 2, 3});
    c.fillRect({-2000000000, 0, 2000000000, 5}, {1, 2, 3});
    const auto elements = XmlReader::parse(c.document());
    std::vector<const XmlElement*> texts, fills;
    for (const auto& e : elements) {
        if (e.name == "text") texts.push_back(&e);
        if (e.name == "rect" && e.attr("class").empty()) fills.push_back(&e);
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "a<b & \"c\" \u00b5s");
    ASSERT_EQ(fills.size(), 1u);
    // On a 100-wide canvas, the cut leaves -4..104, hence x = -4 and width 108.
    EXPECT_EQ(fills[0]->number("x"), -4);
    EXPECT_EQ(fills[0]->number("width"), 108);
}

TEST(SpeedupPlot, AxesTicksAndSeries) {
    // niceCeiling rounds up to a nice axis value: 1.92 gives 2, 7.3 gives 8, 0.7964 gives 0.8, and
    // 100 stays 100.
    EXPECT_EQ(SpeedupPlot::niceCeiling(1.92), 2);
    EXPECT_EQ(SpeedupPlot::niceCeiling(7.3), 8);
    EXPECT_EQ(SpeedupPlot::niceCeiling(0.724 * 1.1), 0.8);
    EXPECT_EQ(SpeedupPlot::niceCeiling(100), 100);
    EXPECT_EQ(SpeedupPlot::tickStep(8), 2);

    // The points are out of slave order (8 before 4); the plot joins them by slave count, so index
    // 2 is the 4-slave point and index 3 the 8-slave point.
    const std::vector<SpeedupPoint> points = {{1, 0.44, 0.724}, {2, 0.9, 0.5}, {8, 1.92, 0.248}, {4, 1.5, 0.3}};
    const SpeedupPlot plot(points, "katsura6.in");
    EXPECT_EQ(plot.slavesMax(), 8);
    EXPECT_EQ(plot.speedupMax(), 2.5);
    // The axis maxima match niceCeiling applied to the largest value plus a tenth: 0.724 * 1.1
    // gives 0.8.
    EXPECT_EQ(plot.wallMax(), 0.8);
    RecordingCanvas c(800, 500);
    const ChartRect p = plot.paint(c);
    ASSERT_EQ(c.polylines.size(), 2u); // wall time, then the estimated speedup
    const auto& wall = c.polylines[0];
    const auto& speedup = c.polylines[1];
    EXPECT_EQ(c.polylineColors[1], SpeedupPlot::kEstimated);
    ASSERT_EQ(speedup.size(), 4u);
    // Joined by slave count; x proportional to the count, y to the value.
    const int pw = p.right - p.left;
    const int ph = p.bottom - p.top;
    // With at most 8 slaves, x is left + pw * slaves / 8, so 1 slave falls at pw/8, 4 at pw/2 and
    // 8 at the right edge.
    EXPECT_NEAR(speedup[0].x, p.left + pw / 8.0, 1);
    EXPECT_NEAR(speedup[2].x, p.left + pw / 2.0, 1);
    EXPECT_EQ(speedup[3].x, p.right);
    // y is measured up from the bottom against the axis top: 1.92 of 2.5 of the plot height.
    EXPECT_NEAR(speedup[3].y, p.bottom - 1.92 / 2.5 * ph, 1);
    EXPECT_NEAR(wall[0].y, p.bottom - 0.724 / 0.8 * ph, 1);
    // The ideal line leaves the origin and ends at the top of the speedup axis (2.5 slaves).
    bool ideal = false;
    // The ideal line (speedup equals slaves) reaches the top value 2.5 at x = left + pw * 2.5 / 8.
    for (const auto& l : c.lines)
        if (l.color == SpeedupPlot::kIdeal && l.from == ChartPoint{p.left, p.bottom} && l.to.y == p.top &&
            std::abs(l.to.x - (p.left + pw * 2.5 / 8)) <= 1)
            ideal = true;
    EXPECT_TRUE(ideal);
    for (const char* t : {"katsura6.in", "slaves", "estimated speedup", "wall time (s)", "0.8", "2.5"})
        EXPECT_TRUE(c.hasText(t)) << t;
}

TEST(SpeedupPlot, NoPointsAndNonFiniteFigures) {
    RecordingCanvas empty(400, 300);
    SpeedupPlot({}, "study").paint(empty);
    EXPECT_TRUE(empty.hasText("no runs yet"));
    EXPECT_TRUE(empty.polylines.empty());
    // A run with a wall time of 0 has no speedup: left out, the rest drawn.
    const double nan = std::nan("");
    RecordingCanvas some(400, 300);
    // The NaN point is dropped from the speedup series, leaving two points, while the wall-time
    // series is still drawn.
    SpeedupPlot({{1, nan, 0}, {2, 1.0, 0.5}, {4, 1.5, 0.4}}, "study").paint(some);
    ASSERT_EQ(some.polylines.size(), 2u);
    EXPECT_EQ(some.polylines[1].size(), 2u);
    // The "&" in the title must be escaped for the document to parse.
    EXPECT_NO_THROW(XmlReader::parse(speedupPlotSvg({{1, nan, 0}}, "a & b")));
}

// A sweep of 1..8 slaves whose measured speedup runs far above the estimated
// one: in the SVG every series and the ideal line lie inside the frame, and
// the key names all three speedups.
TEST(SpeedupPlot, EveryLineStaysInsideTheFrameOfTheSvg) {
    std::vector<SpeedupPoint> points;
    // Wall time 8 / (0.9 + 0.1 n²) falls quickly, from 8 at n = 1 to about 6.15 at n = 2, so the
    // measured speedup (first wall time divided by each wall time) quickly exceeds the estimated
    // 0.1 n.
    for (int n = 1; n <= 8; ++n) points.push_back({n, 0.1 * n, 8.0 / (0.9 + 0.1 * n * n)});
    points = withMeasuredSpeedups(points);
    ASSERT_NEAR(points[1].measured, points[0].wallSeconds / points[1].wallSeconds, 1e-12);
    const auto svg = XmlReader::parse(speedupPlotSvg(points, "katsura7.in", 800, 500));
    const XmlElement* frame = nullptr;
    for (const auto& e : svg)
        if (e.name == "rect" && e.attr("class") == "frame") frame = &e;
    ASSERT_NE(frame, nullptr);
    const double left = frame->number("x"), top = frame->number("y");
    const double right = left + frame->number("width"), bottom = top + frame->number("height");
    const auto inside = [&](const ChartPoint& q) {
        return q.x >= left - 0.5 && q.x <= right + 0.5 && q.y >= top - 0.5 && q.y <= bottom + 0.5;
    };
    int series = 0, ideal = 0;
    std::vector<std::string> texts;
    for (const auto& e : svg) {
        if (e.name == "text") texts.push_back(e.text);
        if (e.name == "polyline") {
            ++series;
            for (const ChartPoint& q : parsePoints(e.attr("points"))) EXPECT_TRUE(inside(q)) << q.x << "," << q.y;
        }
        if (e.name == "line" && parseColor(e.attr("stroke")) == SpeedupPlot::kIdeal) {
            const ChartPoint from{static_cast<int>(e.number("x1")), static_cast<int>(e.number("y1"))};
            const ChartPoint to{static_cast<int>(e.number("x2")), static_cast<int>(e.number("y2"))};
            // The key's sample line lies outside the frame, so only the plotted ideal line is
            // counted and checked.
            if (!inside(from) && !inside(to)) continue; // the key's sample of the line
            ++ideal;
            EXPECT_TRUE(inside(from) && inside(to));
        }
    }
    EXPECT_EQ(series, 3); // wall time, estimated and measured speedup
    EXPECT_EQ(ideal, 1);
    for (const char* key : {"estimated speedup", "measured speedup", "ideal (= slaves)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), key), texts.end()) << key;
    // The measured speedup's largest value sets the top of the axis.
    double top8 = 0;
    for (const SpeedupPoint& p : points) top8 = std::max(top8, p.measured);
    EXPECT_GE(SpeedupPlot(points, "").speedupMax(), top8);
}

} // namespace
