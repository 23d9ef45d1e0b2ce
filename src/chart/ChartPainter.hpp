// ChartPainter: one paint of the run chart onto a ChartCanvas — the black
// band with the busy-slaves (red) and queue (green) curves and their scales,
// one lane of coloured intervals per slave, and, when there is room, the
// legend with the time axis, the colour key and the run's statistics.
//
// It reads the run only through ChartSource (the caller keeps the run still)
// and visits, per slave, only the events that overlap the shown range.
#pragma once

#include "chart/ChartCanvas.hpp"
#include "chart/ChartLayout.hpp"
#include "chart/ChartRange.hpp"
#include "chart/ChartSource.hpp"

#include <array>
#include <string>
#include <vector>

namespace velmora::chart {

// The chart's colours: the four kinds of interval (the key's swatches too)
// and the two curves (with their scales and key lines).
struct ChartPalette {
    ChartColor reducing;
    ChartColor receivingData;
    ChartColor sendingResults;
    ChartColor receivingUpdates;
    ChartColor busyCurve;
    ChartColor queueCurve;

    // Blue, red, green and yellow intervals; a red busy and a green queue curve.
    static ChartPalette standard();
    // Okabe-Ito colours, told apart also without red-green vision: blue,
    // vermillion, sky blue and yellow; a vermillion busy and a sky-blue queue curve.
    static ChartPalette colourBlind();
    // Colour of an interval of the given kind (white for unknown kinds).
    ChartColor forKind(int kind) const;
    friend bool operator==(const ChartPalette&, const ChartPalette&) = default;
};

// Aids to reading the chart. The defaults draw the plain chart.
struct ChartOptions {
    // Slave numbers at the left of the lanes, the time unit beside the range's
    // start, and "<<<" / ">>>" only on a side where the run goes on.
    bool labels = false;
    std::string timeUnit = "ms";
    // The idle time beside the statistics where the window has room for it,
    // all of them framed with room to spare in any font.
    bool roomyStatistics = false;
    ChartPalette palette = ChartPalette::standard();
};

class ChartPainter {
public:
    // The busy curve always has this many samples across the range.
    static constexpr int kSamples = 5000;
    using BusyCounts = std::array<int, kSamples>;
    using SampleTimes = std::array<RunTime, kSamples>;

    struct Segment {
        ChartPoint from;
        ChartPoint to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    static constexpr ChartColor kRed{255, 0, 0};
    static constexpr ChartColor kGreen{0, 255, 0};
    static constexpr ChartColor kBlue{0, 0, 255};
    static constexpr ChartColor kYellow{255, 255, 0};
    static constexpr ChartColor kWhite{255, 255, 255};
    static constexpr ChartColor kBlack{0, 0, 0};

    ChartPainter(const ChartSource& run, const ChartRange& range, ChartCanvas& canvas, ChartOptions options = {});

    // Draws the whole chart; nothing when the run has no timelines. Returns
    // the area of the lanes (empty when nothing was drawn).
    ChartRect paint();

    // Colour of an interval of the given kind (white for unknown kinds).
    static ChartColor colorForKind(int kind);
    // Sample time k of the range: ((5000 - k) * start + k * end) div 5000.
    static RunTime sampleTime(const ChartRange& range, int k);
    // Number of slaves busy (in any kind of interval) at each sample time.
    static void busyCounts(const ChartSource& run, const ChartRange& range, BusyCounts& busy);
    // The queue curve's segments: master records in the range or next to one
    // in it, joined in order; no segment starts left of the chart.
    static std::vector<Segment> queueSegments(const ChartSource& run, const ChartRange& range,
                                              const ChartRect& plot, int chartWidth, int maxQueue);
    // The two statistics lines of the legend.
    static std::string communicationLine(RunTime communication, RunTime computing,
                                         TimeUnit unit = TimeUnit::Milliseconds);
    static std::string wallLine(RunTime wall, RunTime computing, TimeUnit unit = TimeUnit::Milliseconds);
    // The idle time shown beside them: what the slaves together did not spend
    // on communication or computation (wall time x slaves - both), as in the report.
    static std::string idleText(RunTime idle, TimeUnit unit = TimeUnit::Milliseconds);

private:
    void drawCurves(const ChartLayout& layout, int n, int maxQueue);
    void drawScales(const ChartLayout& layout, int n, int maxQueue);
    void drawLanes(const ChartLayout& layout, int n);
    void drawLaneLabels(const ChartLayout& layout, int n);
    void drawLegend(const ChartLayout& layout);
    // Two rows of key entries in one column; returns the column's width.
    int keyColumn(int x, int y1, int y2, const std::string& top, const std::string& bottom);

    const ChartSource& run_;
    const ChartRange& range_;
    ChartCanvas& canvas_;
    ChartOptions options_;
};

} // namespace velmora::chart
