#include "chart/ChartPainter.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace velmora::chart {

namespace {

// Seconds from milliseconds: the factor is 0.001 in single precision, so the
// chart shows the same digits as the report.
// Whole milliseconds with the single-precision factor the chart always used;
// microseconds exactly.
double toSeconds(RunTime t, TimeUnit unit) {
    if (unit == TimeUnit::Microseconds) return static_cast<double>(t) / 1e6;
    return static_cast<double>(t) * static_cast<double>(0.001f);
}

std::string format(const char* fmt, long value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// y of a value on a scale 0..full inside the plot area, 64-bit intermediates.
int scaleY(const ChartRect& plot, std::int64_t value, std::int64_t full) {
    return plot.bottom - static_cast<int>((std::int64_t{plot.bottom} - plot.top) * value / full);
}

} // namespace

ChartPalette ChartPalette::standard() {
    return {ChartPainter::kBlue, ChartPainter::kRed, ChartPainter::kGreen, ChartPainter::kYellow,
            ChartPainter::kRed, ChartPainter::kGreen};
}

ChartPalette ChartPalette::colourBlind() {
    constexpr ChartColor blue{0, 114, 178};
    constexpr ChartColor vermillion{213, 94, 0};
    constexpr ChartColor skyBlue{86, 180, 233};
    constexpr ChartColor yellow{240, 228, 66};
    return {blue, vermillion, skyBlue, yellow, vermillion, skyBlue};
}

ChartColor ChartPalette::forKind(int kind) const {
    switch (kind) {
    case Reducing: return reducing;
    case ReceivingData: return receivingData;
    case SendingResults: return sendingResults;
    case ReceivingUpdates: return receivingUpdates;
    default: return ChartPainter::kWhite;
    }
}

ChartPainter::ChartPainter(const ChartSource& run, const ChartRange& range, ChartCanvas& canvas, ChartOptions options)
    : run_(run), range_(range), canvas_(canvas), options_(std::move(options)) {}

ChartColor ChartPainter::colorForKind(int kind) {
    return ChartPalette::standard().forKind(kind);
}

RunTime ChartPainter::sampleTime(const ChartRange& range, int k) {
    // start + (end - start) * k div kSamples, which equals the weighted mean
    // without its products leaving 64 bits.
    __extension__ typedef __int128 Wide;
    return static_cast<RunTime>((Wide{kSamples - k} * range.start() + Wide{k} * range.end()) / kSamples);
}

void ChartPainter::busyCounts(const ChartSource& run, const ChartRange& range, BusyCounts& busy) {
    SampleTimes t;
    for (int k = 0; k < kSamples; ++k) t[k] = sampleTime(range, k);
    busy.fill(0);
    const int n = run.slaveCount();
    for (int s = 0; s < n; ++s) {
        int i = run.firstEndingAtOrAfter(s, range.start());
        const int last = run.lastStartingAtOrBefore(s, range.end());
        if (i > last) continue;
        // One forward sweep: samples and events advance together, so a slave
        // adds at most one to each sample and each event is fetched once.
        RunEvent e = run.event(s, i);
        int k = 0;
        for (;;) {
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
    bool nextInRange = count > 0 && range.contains(run.masterEvent(0).time);
    bool prevInRange = false;
    for (int j = 0; j < count; ++j) {
        const MasterEvent& m = run.masterEvent(j);
        const bool inRange = nextInRange;
        nextInRange = j + 1 < count && range.contains(run.masterEvent(j + 1).time);
        const bool taken = inRange || prevInRange || nextInRange;
        prevInRange = inRange;
        if (!taken || m.kind != QueueLength) continue;
        const ChartPoint p{range.timeToX(m.time, chartWidth), scaleY(plot, m.queueLength, maxQueue)};
        if (previous.x >= 0) segments.push_back({previous, p});
        previous = p;
    }
    return segments;
}

std::string ChartPainter::communicationLine(RunTime communication, RunTime computing, TimeUnit unit) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "t(COMM) = %3.3lf sec.   t(COMP) = %3.3lf sec.", toSeconds(communication, unit),
                  toSeconds(computing, unit));
    return buf;
}

std::string ChartPainter::wallLine(RunTime wallTime, RunTime computing, TimeUnit unit) {
    const double wall = toSeconds(wallTime, unit);
    char buf[160];
    if (wallTime == 0) {
        // No time has passed: a speedup has no meaning yet.
        std::snprintf(buf, sizeof buf, "t(WALL) = %3.3lf sec.   SPEEDUP = n/a", wall);
    } else {
        std::snprintf(buf, sizeof buf, "t(WALL) = %3.3lf sec.   SPEEDUP = %3.3lf", wall,
                      toSeconds(computing, unit) / wall);
    }
    return buf;
}

std::string ChartPainter::idleText(RunTime idle, TimeUnit unit) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "t(IDLE) = %3.3lf sec.", toSeconds(idle, unit));
    return buf;
}

ChartRect ChartPainter::paint() {
    const int n = run_.slaveCount();
    if (n <= 0) return {};
    const ChartLayout layout(canvas_.width(), canvas_.height(), n, canvas_.textExtent("Legend:").height);
    canvas_.fillRect(layout.band(), kBlack);
    const int maxQueue = std::max(1, run_.maxQueueLength());
    drawCurves(layout, n, maxQueue);
    drawScales(layout, n, maxQueue);
    canvas_.selectDefaultPen();
    drawLanes(layout, n);
    if (options_.labels) drawLaneLabels(layout, n);
    if (layout.legendFits()) drawLegend(layout);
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
    canvas_.selectPen(options_.palette.busyCurve, 2);
    canvas_.polyline(points);

    canvas_.selectPen(options_.palette.queueCurve, 2);
    for (const Segment& s : queueSegments(run_, range_, plot, cw, maxQueue)) canvas_.line(s.from, s.to);
}

void ChartPainter::drawScales(const ChartLayout& layout, int n, int maxQueue) {
    const ChartRect& p = layout.plot();
    const double g = layout.laneGap();
    const int w = canvas_.width();
    const int top = static_cast<int>(p.top - g);
    const int bottom = static_cast<int>(p.bottom + g);

    // Queue scale on the left.
    canvas_.fillRect({0, top, 30, bottom}, kBlack);
    canvas_.selectPen(options_.palette.queueCurve, 2);
    canvas_.polyline({{20, p.top}, {10, p.top}, {10, p.bottom}, {20, p.bottom}});
    const std::string full = format("%li", maxQueue);
    const std::string zero = format("%li", 0);
    const int cq = canvas_.textExtent(full).height;
    canvas_.text({20, p.top - cq / 2}, full);
    canvas_.text({20, p.bottom - cq / 2}, zero);

    // Busy scale on the right.
    canvas_.fillRect({w - 30, top, w, bottom}, kBlack);
    canvas_.selectPen(options_.palette.busyCurve, 2);
    canvas_.polyline({{w - 20, p.top}, {w - 10, p.top}, {w - 10, p.bottom}, {w - 20, p.bottom}});
    const std::string slaves = format("%li", n);
    const TextExtent en = canvas_.textExtent(slaves);
    const TextExtent e0 = canvas_.textExtent(zero);
    canvas_.text({w - 20 - en.width, p.top - en.height / 2}, slaves);
    canvas_.text({w - 20 - e0.width, p.bottom - e0.height / 2}, zero);
}

void ChartPainter::drawLanes(const ChartLayout& layout, int n) {
    const ChartRect& chart = layout.chartRect();
    const int cw = chart.right - chart.left;
    for (int s = 0; s < n; ++s) {
        const int top = layout.laneTop(s);
        const int bottom = layout.laneBottom(s);
        const int first = run_.firstEndingAtOrAfter(s, range_.start());
        const int last = run_.lastStartingAtOrBefore(s, range_.end());
        for (int i = first; i <= last; ++i) {
            const RunEvent& e = run_.event(s, i);
            canvas_.fillRect({range_.timeToX(e.start, cw) + chart.left, top, range_.timeToX(e.end, cw) + chart.left, bottom},
                             options_.palette.forKind(e.kind));
        }
    }
}

void ChartPainter::drawLaneLabels(const ChartLayout& layout, int n) {
    const int h = layout.lanePitch();
    if (h <= 0) return;
    // Lanes lower than a line of text are labelled every few lanes, so
    // labels never cover each other.
    const int th = canvas_.textExtent("#0").height;
    const int every = std::max(1, (th + h - 1) / h);
    for (int s = 0; s < n; s += every) {
        const int top = layout.laneTop(s);
        const int laneHeight = std::max(0, layout.laneBottom(s) - top);
        canvas_.text({2, top + (laneHeight - th) / 2}, format("#%li", s));
    }
}

int ChartPainter::keyColumn(int x, int y1, int y2, const std::string& top, const std::string& bottom) {
    canvas_.text({x + 50, y1}, top);
    canvas_.text({x + 50, y2}, bottom);
    return 50 + std::max(canvas_.textExtent(top).width, canvas_.textExtent(bottom).width);
}

void ChartPainter::drawLegend(const ChartLayout& layout) {
    const ChartRect l = layout.legend();
    const int cw = layout.chartRect().right - layout.chartRect().left;

    // Range ends; with labels the marks tell on which side there is more to see.
    const bool labels = options_.labels;
    const std::string startText = format(labels && !range_.moreBefore() ? "(%li)" : "<<<(%li)", range_.start());
    canvas_.text({0, l.top + 10}, startText);
    const std::string endText =
        format(labels && !range_.moreAfter(run_.wallTime()) ? "(%li)" : "(%li)>>>", range_.end());
    canvas_.text({l.right - canvas_.textExtent(endText).width, l.top + 10}, endText);
    if (labels) canvas_.text({canvas_.textExtent(startText).width, l.top + 10}, " " + options_.timeUnit);

    // Time axis: five labelled parts of five small steps each.
    canvas_.selectDefaultPen();
    const int xs = range_.timeToX(range_.start(), cw);
    const double span = static_cast<double>(range_.timeToX(range_.end(), cw)) - xs;
    for (int i = 0; i <= 4; ++i) {
        const int xi = static_cast<int>(xs + i * 0.2 * span);
        if (i > 0) {
            canvas_.line({xi, l.top - 10}, {xi, l.top + 10});
            const auto label = static_cast<long>(range_.start() + std::int64_t{range_.width()} * i / 5);
            const std::string text = format("(%li)", label);
            canvas_.text({xi - canvas_.textExtent(text).width / 2, l.top + 11}, text);
        }
        for (int j = 1; j <= 4; ++j) {
            const int x = static_cast<int>(j * 0.04 * span + xs + i * 0.2 * span);
            canvas_.line({x, l.top - 5}, {x, l.top + 5});
        }
    }
    canvas_.line({l.left, l.top}, {l.right, l.top});

    // Colour key.
    const int h = canvas_.height();
    const std::string legend = "Legend:   ";
    const TextExtent le = canvas_.textExtent(legend);
    const int cy = le.height;
    // The plain key's second row ends on the window's last row, where a frame
    // has no room; the roomy box lifts the rows to make some.
    const int lift = options_.roomyStatistics ? 4 : 0;
    const int y1 = h - 2 * cy - 5 - lift;
    const int y2 = y1 + cy + 5;
    canvas_.text({10, y1 + (cy + 5) / 2}, legend);

    const ChartPalette& c = options_.palette;
    const int x1 = 10 + le.width;
    canvas_.fillRect({x1, y1, x1 + 50, y1 + cy}, c.reducing);
    canvas_.fillRect({x1, y2, x1 + 50, y2 + cy}, c.receivingUpdates);
    const int x2 = x1 + keyColumn(x1, y1, y2, " - reducing   ", " - receiving updates   ");

    canvas_.fillRect({x2, y1, x2 + 50, y1 + cy}, c.receivingData);
    canvas_.fillRect({x2, y2, x2 + 50, y2 + cy}, c.sendingResults);
    const int x3 = x2 + keyColumn(x2, y1, y2, " - receiving data   ", " - sending results   ");

    canvas_.selectPen(c.queueCurve, 2);
    canvas_.line({x3, y1 + cy / 2}, {x3 + 50, y1 + cy / 2});
    canvas_.selectPen(c.busyCurve, 2);
    canvas_.line({x3, y2 + cy / 2}, {x3 + 50, y2 + cy / 2});
    const int x4 = x3 + keyColumn(x3, y1, y2, " # of s-pairs in the queue   ", " # of slaves busy   ");
    canvas_.selectDefaultPen();

    // Statistics.
    const std::string s1 = communicationLine(run_.communicationTime(), run_.computingTime(), run_.timeUnit());
    const std::string s2 = wallLine(run_.wallTime(), run_.computingTime(), run_.timeUnit());
    canvas_.text({x4, y1}, s1);
    canvas_.text({x4, y2}, s2);
    int w = std::max(canvas_.textExtent(s1).width, canvas_.textExtent(s2).width);
    if (!options_.roomyStatistics) {
        canvas_.frameRect({x4 - 1, y1, x4 + w + 1, y1 + 2 * cy + 5}, c.reducing);
        return;
    }
    // The idle time follows the shorter second line, where the window has
    // room for it; the frame keeps a clear margin around every text, so no
    // font makes it cut through one.
    constexpr int kMargin = 2;
    const RunTime idle = run_.wallTime() * run_.slaveCount() - run_.communicationTime() - run_.computingTime();
    const std::string s3 = "   " + idleText(idle, run_.timeUnit());
    const int w2 = canvas_.textExtent(s2).width;
    const int withIdle = std::max(w, w2 + canvas_.textExtent(s3).width);
    if (x4 + withIdle + kMargin + 1 <= canvas_.width()) {
        canvas_.text({x4 + w2, y2}, s3);
        w = withIdle;
    }
    canvas_.frameRect({x4 - kMargin - 1, y1 - kMargin - 1, x4 + w + kMargin + 1, y2 + cy + kMargin + 1}, c.reducing);
}

} // namespace velmora::chart
