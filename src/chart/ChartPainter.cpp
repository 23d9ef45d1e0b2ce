/*
 * Paints the run chart onto a ChartCanvas. paint() first plans a wrapped legend when asked,
 * because its extra height sizes the layout. It then draws the black band, the busy and queue
 * curves, their scales, the event lanes, the lane labels, a hint for a run without computing time,
 * and the legend. The painter keeps the layout and the statistics frame of its last paint.
 * Palettes map event kinds to colours. The static helpers for sample times, busy counts, queue
 * segments and statistics lines read only their arguments.
 */
#include "chart/ChartPainter.hpp"

#include "run/RunFigures.hpp"
#include "run/TimeUnit.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace velmora::chart {

namespace {

// Output longer than 63 characters is cut off by snprintf. fmt must take exactly one long.
std::string format(const char* fmt, long value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// The key's texts: three columns of two rows.
constexpr const char* kKeyTexts[3][2] = {{" - reducing   ", " - receiving updates   "},
                                         {" - receiving data   ", " - sending results   "},
                                         {" # of s-pairs in the queue   ", " # of slaves busy   "}};
// The master lane's key, one row.
constexpr const char* kMasterKeyText = " - master's work   ";
// The clear margin the roomy frame keeps around the statistics.
constexpr int kMargin = 2;
// Where a wrapped legend's further shelves start.
constexpr int kShelfLeft = 10;

// The statistics, one figure each: communication, computation, wall time, speedup.
std::array<std::string, 4> statisticsParts(RunTime communication, RunTime computing, RunTime wallTime, TimeUnit unit) {
    // Each figure is converted to seconds with reportSeconds. The speedup is computing time over
    // wall time, so 12 s of computing in 4 s of wall time reads "SPEEDUP = 3.000".
    std::array<std::string, 4> parts;
    char buf[80];
    std::snprintf(buf, sizeof buf, "t(COMM) = %3.3lf sec.", reportSeconds(communication, unit));
    parts[0] = buf;
    std::snprintf(buf, sizeof buf, "t(COMP) = %3.3lf sec.", reportSeconds(computing, unit));
    parts[1] = buf;
    const double wall = reportSeconds(wallTime, unit);
    std::snprintf(buf, sizeof buf, "t(WALL) = %3.3lf sec.", wall);
    parts[2] = buf;
    if (wallTime == 0) {
        // No time has passed: a speedup has no meaning yet.
        parts[3] = "SPEEDUP = n/a";
    } else {
        std::snprintf(buf, sizeof buf, "SPEEDUP = %3.3lf", reportSeconds(computing, unit) / wall);
        parts[3] = buf;
    }
    return parts;
}

// y of a value on a scale 0..full inside the plot area, 64-bit intermediates.
int scaleY(const ChartRect& plot, std::int64_t value, std::int64_t full) {
    // For example, a plot from 10 to 110 with value 3 on a full scale of 4 gives 110 - 75 = 35.
    // full must be nonzero; the callers pass n or max(1, queue maximum).
    return plot.bottom - static_cast<int>((std::int64_t{plot.bottom} - plot.top) * value / full);
}

} // namespace

ChartPalette ChartPalette::standard() {
    // The values are positional, so their order must follow ChartPalette's members. Red and green
    // each colour both a lane kind and a curve.
    return {ChartPainter::kBlue, ChartPainter::kRed,   ChartPainter::kGreen,   ChartPainter::kYellow,
            ChartPainter::kRed,  ChartPainter::kGreen, ChartColor{255, 0, 255}};
}

ChartPalette ChartPalette::colourBlind() {
    constexpr ChartColor blue{0, 114, 178};
    constexpr ChartColor vermillion{213, 94, 0};
    constexpr ChartColor skyBlue{86, 180, 233};
    constexpr ChartColor yellow{240, 228, 66};
    constexpr ChartColor reddishPurple{204, 121, 167};
    // Vermillion and sky blue take the doubled places that red and green take in the standard
    // palette.
    return {blue, vermillion, skyBlue, yellow, vermillion, skyBlue, reddishPurple};
}

ChartColor ChartPalette::forKind(int kind) const {
    switch (kind) {
    case Reducing: return reducing;
    case ReceivingData: return receivingData;
    case SendingResults: return sendingResults;
    case ReceivingUpdates: return receivingUpdates;
    case MasterWork: return masterWork;
    // Kinds without a colour of their own are white.
    default: return ChartPainter::kWhite;
    }
}

ChartPainter::ChartPainter(const ChartSource& run, const ChartRange& range, ChartCanvas& canvas, ChartOptions options)
    : run_(run), range_(range), canvas_(canvas), options_(std::move(options)) {}

// This always uses the standard palette, whatever the options' palette is.
ChartColor ChartPainter::colorForKind(int kind) { return ChartPalette::standard().forKind(kind); }

RunTime ChartPainter::sampleTime(const ChartRange& range, int k) {
    // start + (end - start) * k div kSamples, which equals the weighted mean
    // without its products leaving 64 bits.
    __extension__ typedef __int128 Wide;
    // k = 0 gives exactly start. The callers' k stays below kSamples, so the samples run from
    // start up to, but not including, end.
    return static_cast<RunTime>((Wide{kSamples - k} * range.start() + Wide{k} * range.end()) / kSamples);
}

void ChartPainter::busyCounts(const ChartSource& run, const ChartRange& range, BusyCounts& busy) {
    SampleTimes t;
    // The times ascend with k, which the sweep below relies on.
    for (int k = 0; k < kSamples; ++k) t[k] = sampleTime(range, k);
    busy.fill(0);
    const int n = run.slaveCount();
    for (int s = 0; s < n; ++s) {
        int i = run.firstEndingAtOrAfter(s, range.start());
        const int last = run.lastStartingAtOrBefore(s, range.end());
        // The slave has no event that meets the range.
        if (i > last) continue;
        // One forward sweep: samples and events advance together, so a slave
        // adds at most one to each sample and each event is fetched once.
        RunEvent e = run.event(s, i);
        int k = 0;
        for (;;) {
            // The event starts after the sample, so the sweep moves on to the next sample. If the
            // sample lies in [start, end), the slave is busy there. If the event ended at or
            // before the sample, the sweep moves to the next event. For example, an event [10,30)
            // with samples 0, 10, 20 and 30 counts at 10 and 20, then yields to the next event at
            // 30. The counts are right only while a slave's events come in time order.
            if (e.start > t[k]) {
                if (++k == kSamples) break;
            } else if (e.end > t[k]) {
                ++busy[k];
                if (++k == kSamples) break;
            } else {
                if (++i > last) break;
                e = run.event(s, i);
            }
        }
    }
}

std::vector<ChartPainter::Segment> ChartPainter::queueSegments(const ChartSource& run, const ChartRange& range,
                                                               const ChartRect& plot, int chartWidth, int maxQueue) {
    std::vector<Segment> segments;
    const int count = run.masterCount();
    ChartPoint previous{-1, 0};
    // A master event is kept when it, or its neighbour in the master list, lies in the range. The
    // line therefore continues to the first point outside on each side.
    bool nextInRange = count > 0 && range.contains(run.masterEvent(0).time);
    bool prevInRange = false;
    for (int j = 0; j < count; ++j) {
        const MasterEvent& m = run.masterEvent(j);
        const bool inRange = nextInRange;
        nextInRange = j + 1 < count && range.contains(run.masterEvent(j + 1).time);
        const bool taken = inRange || prevInRange || nextInRange;
        prevInRange = inRange;
        // Neighbours of any kind keep a point, but only queue-length events become points.
        if (!taken || m.kind != QueueLength) continue;
        const ChartPoint p{range.timeToX(m.time, chartWidth), scaleY(plot, m.queueLength, maxQueue)};
        if (previous.x >= 0) segments.push_back({previous, p});
        previous = p;
    }
    return segments;
}

std::string ChartPainter::communicationLine(RunTime communication, RunTime computing, TimeUnit unit) {
    // Wall time 0 is passed because only the communication and computation parts are used.
    const auto parts = statisticsParts(communication, computing, 0, unit);
    return parts[0] + "   " + parts[1];
}

std::string ChartPainter::wallLine(RunTime wallTime, RunTime computing, TimeUnit unit) {
    // Communication 0 is passed because only the wall-time and speedup parts are used.
    const auto parts = statisticsParts(0, computing, wallTime, unit);
    return parts[2] + "   " + parts[3];
}

std::string ChartPainter::idleText(RunTime idle, TimeUnit unit) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "t(IDLE) = %3.3lf sec.", reportSeconds(idle, unit));
    return buf;
}

int ChartPainter::laneCount(const ChartSource& run) {
    // The master lane is added only when there is at least one slave.
    return run.slaveCount() + (run.slaveCount() > 0 && run.masterLane() != nullptr ? 1 : 0);
}

ChartRect ChartPainter::paint() {
    // Both are cleared first, so a paint of a run without slaves leaves no stale layout or frame
    // and returns an empty rectangle.
    layout_.reset();
    statisticsBox_ = {};
    const int n = run_.slaveCount();
    if (n <= 0) return {};
    std::optional<LegendPlan> plan;
    // The plan comes before the layout because its extraHeight enlarges the legend strip.
    if (options_.wrapLegend) plan = planLegend();
    const ChartLayout& layout = layout_.emplace(canvas_.width(), canvas_.height(), laneCount(run_),
                                                canvas_.textExtent("Legend:").height, plan ? plan->extraHeight() : 0);
    canvas_.fillRect(layout.band(), kBlack);
    // The value is at least 1, so a queue that was always empty still gives scaleY a nonzero full
    // scale.
    const int maxQueue = std::max(1, run_.maxQueueLength());
    drawCurves(layout, n, maxQueue);
    drawScales(layout, n, maxQueue);
    // The scales left a curve pen selected.
    canvas_.selectDefaultPen();
    drawLanes(layout, n);
    if (options_.labels) drawLaneLabels(layout, n);
    drawEmptyRunHint(layout);
    if (layout.legendFits()) drawLegend(layout, plan ? &*plan : nullptr);
    // The legend may leave a curve pen selected.
    canvas_.selectDefaultPen();
    return layout.chartRect();
}

void ChartPainter::drawCurves(const ChartLayout& layout, int n, int maxQueue) {
    const ChartRect& plot = layout.plot();
    const int cw = layout.chartRect().right - layout.chartRect().left;

    BusyCounts busy;
    busyCounts(run_, range_, busy);
    std::vector<ChartPoint> points(kSamples);
    for (int k = 0; k < kSamples; ++k)
        points[k] = {range_.timeToX(sampleTime(range_, k), cw), scaleY(plot, busy[k], n)};
    const auto drawQueue = [&] {
        canvas_.selectPen(options_.palette.queueCurve, 2);
        for (const Segment& s : queueSegments(run_, range_, plot, cw, maxQueue)) canvas_.line(s.from, s.to);
    };
    // Where the curves meet, the one drawn last is seen.
    if (options_.curvesClearOfScales) drawQueue();
    canvas_.selectPen(options_.palette.busyCurve, 2);
    canvas_.polyline(points);
    if (!options_.curvesClearOfScales) drawQueue();
}

void ChartPainter::drawScales(const ChartLayout& layout, int n, int maxQueue) {
    const ChartRect& p = layout.plot();
    const double g = layout.laneGap();
    const int w = canvas_.width();
    const int top = static_cast<int>(p.top - g);
    const int bottom = static_cast<int>(p.bottom + g);
    // The brackets stand off the plot area by up to 3 pixels, inside the
    // gap around it, so that a two-pixel curve at either end stays clear;
    // the numbers stay at the plot's ends, where the window has room for them.
    const int off = options_.curvesClearOfScales ? std::clamp(static_cast<int>(g) - 2, 0, 3) : 0;
    const int bt = p.top - off;
    const int bb = p.bottom + off;

    // Queue scale on the left.
    canvas_.fillRect({0, top, 30, bottom}, kBlack);
    canvas_.selectPen(options_.palette.queueCurve, 2);
    canvas_.polyline({{20, bt}, {10, bt}, {10, bb}, {20, bb}});
    const std::string full = format("%li", maxQueue);
    const std::string zero = format("%li", 0);
    const int cq = canvas_.textExtent(full).height;
    // The numbers are centred on the plot's top and bottom rows.
    canvas_.text({20, p.top - cq / 2}, full);
    canvas_.text({20, p.bottom - cq / 2}, zero);

    // Busy scale on the right.
    canvas_.fillRect({w - 30, top, w, bottom}, kBlack);
    canvas_.selectPen(options_.palette.busyCurve, 2);
    canvas_.polyline({{w - 20, bt}, {w - 10, bt}, {w - 10, bb}, {w - 20, bb}});
    const std::string slaves = format("%li", n);
    const TextExtent en = canvas_.textExtent(slaves);
    const TextExtent e0 = canvas_.textExtent(zero);
    // The busy scale's numbers end at x = w - 20, just left of the bracket.
    canvas_.text({w - 20 - en.width, p.top - en.height / 2}, slaves);
    canvas_.text({w - 20 - e0.width, p.bottom - e0.height / 2}, zero);
}

void ChartPainter::drawLanes(const ChartLayout& layout, int n) {
    const ChartRect& chart = layout.chartRect();
    const int cw = chart.right - chart.left;
    const auto bar = [&](const RunEvent& e, int top, int bottom) {
        // An event shorter than one pixel maps to an empty rectangle and so draws nothing.
        canvas_.fillRect(
            {range_.timeToX(e.start, cw) + chart.left, top, range_.timeToX(e.end, cw) + chart.left, bottom},
            options_.palette.forKind(e.kind));
    };
    for (int s = 0; s < n; ++s) {
        const int top = layout.laneTop(s);
        const int bottom = layout.laneBottom(s);
        const int first = run_.firstEndingAtOrAfter(s, range_.start());
        const int last = run_.lastStartingAtOrBefore(s, range_.end());
        for (int i = first; i <= last; ++i) bar(run_.event(s, i), top, bottom);
    }
    // The master's events go in lane n, below the last slave.
    if (const SlaveTimeline* master = run_.masterLane()) {
        const int first = master->firstEndingAtOrAfter(range_.start());
        const int last = master->lastStartingAtOrBefore(range_.end());
        for (int i = first; i <= last; ++i) bar(master->at(i), layout.laneTop(n), layout.laneBottom(n));
    }
}

void ChartPainter::drawEmptyRunHint(const ChartLayout& layout) {
    // The hint appears only when the run's computing time rounds to zero.
    if (!computingRoundsToZero(run_.timeUnit(), run_.computingTime(), run_.reductionsMade())) return;
    // One line in the lower right corner of the curves' plot, between the
    // scales, where it hides no interval of the lanes.
    const std::string hint = zeroComputingHint(HintPlace::Chart);
    const TextExtent e = canvas_.textExtent(hint);
    const ChartRect& plot = layout.plot();
    // The max calls keep the hint right of the left scale and below the plot's top when the text
    // is wide or tall.
    canvas_.text({std::max(plot.left + 36, plot.right - 36 - e.width), std::max(plot.top, plot.bottom - e.height - 1)},
                 hint);
}

void ChartPainter::drawLaneLabels(const ChartLayout& layout, int n) {
    const int h = layout.lanePitch();
    if (h <= 0) return;
    // Lanes lower than a line of text are labelled every few lanes, so
    // labels never cover each other.
    const int th = canvas_.textExtent("#0").height;
    // The step is ceil(th / h), so th 16 and h 5 label lanes 0, 4, 8 and so on.
    const int every = std::max(1, (th + h - 1) / h);
    for (int s = 0; s < n; s += every) {
        const int top = layout.laneTop(s);
        const int laneHeight = std::max(0, layout.laneBottom(s) - top);
        // In a lane lower than the text, the offset goes negative and the label rises above the
        // lane's top.
        canvas_.text({2, top + (laneHeight - th) / 2}, format("#%li", s));
    }
    if (run_.masterLane() != nullptr) {
        const int top = layout.laneTop(n);
        canvas_.text({2, top + (std::max(0, layout.laneBottom(n) - top) - th) / 2}, "master");
    }
}

int ChartPainter::keyColumn(int x, int y1, int y2, const std::string& top, const std::string& bottom) {
    canvas_.text({x + 50, y1}, top);
    canvas_.text({x + 50, y2}, bottom);
    // The returned width, the 50-pixel swatch plus the wider text, is the x step to the next
    // column.
    return keyColumnWidth(top, bottom);
}

int ChartPainter::keyColumnWidth(const std::string& top, const std::string& bottom) const {
    return 50 + std::max(canvas_.textExtent(top).width, canvas_.textExtent(bottom).width);
}

std::array<std::string, 4> ChartPainter::statisticsTexts() const {
    return statisticsParts(run_.communicationTime(), run_.computingTime(), run_.wallTime(), run_.timeUnit());
}

std::string ChartPainter::idleLine() const {
    const RunTime idle = idlingTime(run_.wallTime(), run_.slaveCount(), run_.communicationTime(), run_.computingTime());
    return "   " + idleText(idle, run_.timeUnit());
}

int ChartPainter::LegendPlan::extraHeight() const {
    // The first shelf counts only its rows beyond the usual two. Each further shelf adds its rows
    // and 4 pixels. With pitch 20 and shelves {2, 4}, that is 0 + 84 = 84.
    int extra = (shelfRows.front() - 2) * pitch;
    for (std::size_t i = 1; i < shelfRows.size(); ++i) extra += shelfRows[i] * pitch + 4;
    return extra;
}

int ChartPainter::LegendPlan::shelfY(int shelf, int firstRowY) const {
    int y = firstRowY;
    // The shelves above are summed, each with its 4-pixel space.
    for (int i = 0; i < shelf; ++i) y += shelfRows[i] * pitch + 4;
    return y;
}

ChartPainter::LegendPlan ChartPainter::planLegend() const {
    LegendPlan plan;
    const int w = canvas_.width();
    const TextExtent le = canvas_.textExtent("Legend:   ");
    // The pitch matches the plain key, whose second row starts cy + 5 below its first.
    plan.pitch = le.height + 5;
    plan.shelfRows = {2};
    // The parts go left to right as on one row while they fit; a part that
    // does not starts a further shelf at the left.
    int shelf = 0;
    int x = 10 + le.width;
    // A window too narrow for the first column beside "Legend:" gets the key without it.
    if (x + keyColumnWidth(kKeyTexts[0][0], kKeyTexts[0][1]) > w) {
        plan.label = false;
        // Without the label, the first column starts where further shelves do.
        x = kShelfLeft;
    }
    bool used = false;
    const auto put = [&](LegendPlan::Part& part, int width, int rows) {
        part = {true, shelf, x};
        plan.shelfRows[shelf] = std::max(plan.shelfRows[shelf], rows);
        x += width;
        used = true;
    };
    const auto fitsHere = [&](int width) { return x + width <= w; };
    const auto fitsOnNewShelf = [&](int width) { return kShelfLeft + width <= w; };
    const auto newShelf = [&] {
        if (!used && shelf > 0) return; // this shelf is empty already
        plan.shelfRows.push_back(2);
        ++shelf;
        // The new shelf starts at the left margin with two rows, until a taller part raises it.
        x = kShelfLeft;
        used = false;
    };
    const int keyColumns = run_.masterLane() != nullptr ? 4 : 3;
    for (int i = 0; i < keyColumns; ++i) {
        const int width = i < 3 ? keyColumnWidth(kKeyTexts[i][0], kKeyTexts[i][1]) : keyColumnWidth(kMasterKeyText, "");
        if (fitsHere(width)) {
            put(plan.keys[i], width, 2);
        } else if (fitsOnNewShelf(width)) {
            newShelf();
            put(plan.keys[i], width, 2);
        }
    }
    // The statistics: two lines where they fit, on this shelf or the next;
    // else one figure a line.
    const auto texts = statisticsTexts();
    const auto textWidth = [this](const std::string& t) { return canvas_.textExtent(t).width; };
    const int w1 = textWidth(texts[0] + "   " + texts[1]);
    const int w2 = textWidth(texts[2] + "   " + texts[3]);
    // The width covers the wider of the two lines plus the frame's margin and its one-pixel line.
    const int wide = std::max(w1, w2) + kMargin + 1;
    int narrow = 0;
    for (const std::string& t : texts) narrow = std::max(narrow, textWidth(t));
    narrow += kMargin + 1;
    if (fitsHere(wide) || fitsOnNewShelf(wide)) {
        if (!fitsHere(wide)) newShelf();
        const int start = x;
        put(plan.statistics, wide, 2);
        // The idle time is shown only if the second line and the idle text, framed, still end
        // inside the canvas.
        plan.idle = start + std::max(w1, w2 + textWidth(idleLine())) + kMargin + 1 <= w;
    } else if (fitsHere(narrow) || fitsOnNewShelf(narrow)) {
        if (!fitsHere(narrow)) newShelf();
        // The four figures, one per row, make this shelf at least four rows tall.
        put(plan.statistics, narrow, 4);
        plan.narrowStatistics = true;
    }
    return plan;
}

void ChartPainter::drawWrappedKey(const LegendPlan& plan) {
    const std::string legend = "Legend:   ";
    const int cy = canvas_.textExtent(legend).height;
    // The last shelf ends where the usual roomy key does, on the window's last rows.
    const int y0 = canvas_.height() - 2 * cy - 9 - plan.extraHeight();
    if (plan.label) canvas_.text({10, y0 + (cy + 5) / 2}, legend);

    const ChartPalette& c = options_.palette;
    // Each column has a top and a bottom swatch, in the same order as the plain key.
    const ChartColor swatches[2][2] = {{c.reducing, c.receivingUpdates}, {c.receivingData, c.sendingResults}};
    for (int i = 0; i < 4; ++i) {
        const LegendPlan::Part& part = plan.keys[i];
        if (!part.shown) continue;
        const int x = part.x;
        const int ya = plan.shelfY(part.shelf, y0);
        const int yb = ya + plan.pitch;
        // The master's column has a single row.
        if (i == 3) {
            canvas_.fillRect({x, ya, x + 50, ya + cy}, c.masterWork);
            keyColumn(x, ya, yb, kMasterKeyText, "");
            continue;
        }
        if (i < 2) {
            canvas_.fillRect({x, ya, x + 50, ya + cy}, swatches[i][0]);
            canvas_.fillRect({x, yb, x + 50, yb + cy}, swatches[i][1]);
        } else {
            canvas_.selectPen(c.queueCurve, 2);
            canvas_.line({x, ya + cy / 2}, {x + 50, ya + cy / 2});
            canvas_.selectPen(c.busyCurve, 2);
            canvas_.line({x, yb + cy / 2}, {x + 50, yb + cy / 2});
            canvas_.selectDefaultPen();
        }
        keyColumn(x, ya, yb, kKeyTexts[i][0], kKeyTexts[i][1]);
    }

    if (!plan.statistics.shown) return;
    const auto texts = statisticsTexts();
    const int x = plan.statistics.x;
    const int ya = plan.shelfY(plan.statistics.shelf, y0);
    std::vector<std::string> lines;
    if (plan.narrowStatistics) lines.assign(texts.begin(), texts.end());
    else lines = {texts[0] + "   " + texts[1], texts[2] + "   " + texts[3]};
    int w = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        canvas_.text({x, ya + static_cast<int>(k) * plan.pitch}, lines[k]);
        w = std::max(w, canvas_.textExtent(lines[k]).width);
    }
    const int yLast = ya + static_cast<int>(lines.size() - 1) * plan.pitch;
    if (plan.idle) {
        const std::string idle = idleLine();
        const int w2 = canvas_.textExtent(lines[1]).width;
        // The idle time follows the second line, as in the plain key.
        canvas_.text({x + w2, yLast}, idle);
        w = std::max(w, w2 + canvas_.textExtent(idle).width);
    }
    // The frame keeps kMargin clear pixels around the texts on every side.
    statisticsBox_ = {x - kMargin - 1, ya - kMargin - 1, x + w + kMargin + 1, yLast + cy + kMargin + 1};
    canvas_.frameRect(statisticsBox_, c.reducing);
}

void ChartPainter::drawLegend(const ChartLayout& layout, const LegendPlan* plan) {
    const ChartRect l = layout.legend();
    const int cw = layout.chartRect().right - layout.chartRect().left;

    // Range ends; with labels the marks tell on which side there is more to see.
    const bool labels = options_.labels;
    // "<<<" marks more to see before the start. Without labels it is always shown. With labels on,
    // a range that begins at the run's start reads "(0)".
    const std::string startText = format(labels && !range_.moreBefore() ? "(%li)" : "<<<(%li)", range_.start());
    canvas_.text({0, l.top + 10}, startText);
    const std::string endText =
        format(labels && !range_.moreAfter(run_.wallTime()) ? "(%li)" : "(%li)>>>", range_.end());
    canvas_.text({l.right - canvas_.textExtent(endText).width, l.top + 10}, endText);
    // The unit follows the start text.
    if (labels) canvas_.text({canvas_.textExtent(startText).width, l.top + 10}, " " + options_.timeUnit);

    // Time axis: five labelled parts of five small steps each. A part's
    // number is left out where it would run into the one before it or into
    // the range's end (a narrow window, long times): numbers written over
    // each other read as none.
    canvas_.selectDefaultPen();
    const int xs = range_.timeToX(range_.start(), cw);
    // The span is the distance in pixels between the range's ends.
    const double span = static_cast<double>(range_.timeToX(range_.end(), cw)) - xs;
    const int gap = canvas_.textExtent(" ").width;
    const int endLeft = l.right - canvas_.textExtent(endText).width;
    int taken = canvas_.textExtent(startText).width + (labels ? canvas_.textExtent(" " + options_.timeUnit).width : 0);
    for (int i = 0; i <= 4; ++i) {
        // The range is cut into five parts at steps of 0.2 span. Each part after the first gets a
        // 20-pixel tick and a number, and every part gets four 10-pixel ticks at steps of 0.04
        // span.
        const int xi = static_cast<int>(xs + i * 0.2 * span);
        if (i > 0) {
            canvas_.line({xi, l.top - 10}, {xi, l.top + 10});
            // For example, a range 0..1000 puts 400 at i = 2.
            const auto label = static_cast<long>(range_.start() + std::int64_t{range_.width()} * i / 5);
            const std::string text = format("(%li)", label);
            const int width = canvas_.textExtent(text).width;
            const int left = xi - width / 2;
            // A number is drawn only when it keeps a space's width from the last number drawn and
            // from the end text.
            if (left >= taken + gap && left + width + gap <= endLeft) {
                canvas_.text({left, l.top + 11}, text);
                taken = left + width;
            }
        }
        for (int j = 1; j <= 4; ++j) {
            const int x = static_cast<int>(j * 0.04 * span + xs + i * 0.2 * span);
            canvas_.line({x, l.top - 5}, {x, l.top + 5});
        }
    }
    canvas_.line({l.left, l.top}, {l.right, l.top});

    if (plan != nullptr) {
        drawWrappedKey(*plan);
        return;
    }

    // Colour key.
    const int h = canvas_.height();
    const std::string legend = "Legend:   ";
    const TextExtent le = canvas_.textExtent(legend);
    const int cy = le.height;
    // The plain key's second row ends on the window's last row, where a frame
    // has no room; the roomy box lifts the rows to make some.
    const int lift = options_.roomyStatistics ? 4 : 0;
    // The second row then ends at h - lift: y2 + cy = h - 2cy - 5 - lift + cy + 5 + cy.
    const int y1 = h - 2 * cy - 5 - lift;
    const int y2 = y1 + cy + 5;
    canvas_.text({10, y1 + (cy + 5) / 2}, legend);

    const ChartPalette& c = options_.palette;
    const int x1 = 10 + le.width;
    canvas_.fillRect({x1, y1, x1 + 50, y1 + cy}, c.reducing);
    canvas_.fillRect({x1, y2, x1 + 50, y2 + cy}, c.receivingUpdates);
    // Each column's x is the one before it plus the width keyColumn returns.
    const int x2 = x1 + keyColumn(x1, y1, y2, kKeyTexts[0][0], kKeyTexts[0][1]);

    canvas_.fillRect({x2, y1, x2 + 50, y1 + cy}, c.receivingData);
    canvas_.fillRect({x2, y2, x2 + 50, y2 + cy}, c.sendingResults);
    const int x3 = x2 + keyColumn(x2, y1, y2, kKeyTexts[1][0], kKeyTexts[1][1]);

    canvas_.selectPen(c.queueCurve, 2);
    canvas_.line({x3, y1 + cy / 2}, {x3 + 50, y1 + cy / 2});
    canvas_.selectPen(c.busyCurve, 2);
    canvas_.line({x3, y2 + cy / 2}, {x3 + 50, y2 + cy / 2});
    int x4 = x3 + keyColumn(x3, y1, y2, kKeyTexts[2][0], kKeyTexts[2][1]);
    canvas_.selectDefaultPen();
    if (run_.masterLane() != nullptr) {
        canvas_.fillRect({x4, y1, x4 + 50, y1 + cy}, c.masterWork);
        x4 += keyColumn(x4, y1, y2, kMasterKeyText, "");
    }

    // Statistics.
    const std::string s1 = communicationLine(run_.communicationTime(), run_.computingTime(), run_.timeUnit());
    const std::string s2 = wallLine(run_.wallTime(), run_.computingTime(), run_.timeUnit());
    canvas_.text({x4, y1}, s1);
    canvas_.text({x4, y2}, s2);
    int w = std::max(canvas_.textExtent(s1).width, canvas_.textExtent(s2).width);
    if (!options_.roomyStatistics) {
        // The plain frame hugs the two lines with a single pixel on each side and no margin.
        statisticsBox_ = {x4 - 1, y1, x4 + w + 1, y1 + 2 * cy + 5};
        canvas_.frameRect(statisticsBox_, c.reducing);
        return;
    }
    // The idle time follows the shorter second line, where the window has
    // room for it; the frame keeps a clear margin around every text, so no
    // font makes it cut through one.
    const std::string s3 = idleLine();
    const int w2 = canvas_.textExtent(s2).width;
    const int withIdle = std::max(w, w2 + canvas_.textExtent(s3).width);
    // The idle time is added only when the widened frame still ends inside the canvas.
    if (x4 + withIdle + kMargin + 1 <= canvas_.width()) {
        canvas_.text({x4 + w2, y2}, s3);
        w = withIdle;
    }
    statisticsBox_ = {x4 - kMargin - 1, y1 - kMargin - 1, x4 + w + kMargin + 1, y2 + cy + kMargin + 1};
    canvas_.frameRect(statisticsBox_, c.reducing);
}

} // namespace velmora::chart
