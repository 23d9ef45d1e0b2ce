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
#include "run/TimeUnit.hpp"

#include <array>
#include <optional>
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
    ChartColor masterWork;

    // Blue, red, green and yellow intervals; a red busy and a green queue
    // curve; the master's work in magenta.
    static ChartPalette standard();
    // Okabe-Ito colours, told apart also without red-green vision: blue,
    // vermillion, sky blue and yellow; a vermillion busy and a sky-blue queue
    // curve; the master's work in reddish purple.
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
    std::string timeUnit = unitLabel(TimeUnit::Milliseconds);
    // The idle time beside the statistics where the window has room for it,
    // all of them framed with room to spare in any font.
    bool roomyStatistics = false;
    // A legend that never runs past the window's edge: where the key and the
    // statistics do not fit side by side they wrap onto further rows (the
    // statistics one figure a line where even that is too wide), and a part
    // too wide for an empty row is left out rather than cut.
    bool wrapLegend = false;
    // The busy curve drawn over the queue curve, and the scales' brackets a
    // few pixels outside the plot area, so that a curve at full scale or at
    // zero is not taken for a bracket's line.
    bool curvesClearOfScales = false;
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
    // The layout of the last paint (null when nothing was drawn).
    const ChartLayout* layout() const { return layout_ ? &*layout_ : nullptr; }
    // The frame around the statistics in the last paint; empty when none was drawn.
    const ChartRect& statisticsBox() const { return statisticsBox_; }

    // Colour of an interval of the given kind (white for unknown kinds).
    static ChartColor colorForKind(int kind);
    // The lanes the chart draws: one per slave, and the master's lane below
    // them when the run recorded the master's work.
    static int laneCount(const ChartSource& run);
    // Sample time k of the range: ((5000 - k) * start + k * end) div 5000.
    static RunTime sampleTime(const ChartRange& range, int k);
    // Number of slaves busy (in any kind of interval) at each sample time.
    static void busyCounts(const ChartSource& run, const ChartRange& range, BusyCounts& busy);
    // The queue curve's segments: master records in the range or next to one
    // in it, joined in order; no segment starts left of the chart.
    static std::vector<Segment> queueSegments(const ChartSource& run, const ChartRange& range, const ChartRect& plot,
                                              int chartWidth, int maxQueue);
    // The two statistics lines of the legend.
    static std::string communicationLine(RunTime communication, RunTime computing,
                                         TimeUnit unit = TimeUnit::Milliseconds);
    static std::string wallLine(RunTime wall, RunTime computing, TimeUnit unit = TimeUnit::Milliseconds);
    // The idle time shown beside them: what the slaves together did not spend
    // on communication or computation (wall time x slaves - both), as in the report.
    static std::string idleText(RunTime idle, TimeUnit unit = TimeUnit::Milliseconds);

private:
    // Where a wrapped legend puts its parts: shelves of rows below the time
    // axis, each part on one shelf from a given x (see planLegend).
    struct LegendPlan {
        struct Part {
            bool shown = false;
            int shelf = 0;
            int x = 0;
        };
        bool label = true;        // "Legend:", left out where it crowds the key
        std::array<Part, 4> keys; // the key columns, the fourth the master's (when it has a lane)
        Part statistics;
        bool narrowStatistics = false; // one figure a line
        bool idle = false;             // the idle time after the second wide line
        std::vector<int> shelfRows;    // rows of each shelf, the first at least 2
        int pitch = 0;                 // from one row to the next
        // Height added to the usual legend.
        int extraHeight() const;
        // y of shelf i's first row, the first shelf's being firstRowY.
        int shelfY(int shelf, int firstRowY) const;
    };

    void drawCurves(const ChartLayout& layout, int n, int maxQueue);
    void drawScales(const ChartLayout& layout, int n, int maxQueue);
    void drawLanes(const ChartLayout& layout, int n);
    void drawLaneLabels(const ChartLayout& layout, int n);
    // The hint of a run whose computing time rounds to 0 (see RunFigures),
    // inside the curves' plot.
    void drawEmptyRunHint(const ChartLayout& layout);
    void drawLegend(const ChartLayout& layout, const LegendPlan* plan);
    void drawWrappedKey(const LegendPlan& plan);
    LegendPlan planLegend() const;
    // The run's figures as the statistics show them, one text each:
    // communication, computation, wall time, speedup.
    std::array<std::string, 4> statisticsTexts() const;
    std::string idleLine() const;
    // Two rows of key entries in one column; returns the column's width.
    int keyColumn(int x, int y1, int y2, const std::string& top, const std::string& bottom);
    // The column's width without drawing it.
    int keyColumnWidth(const std::string& top, const std::string& bottom) const;

    const ChartSource& run_;
    const ChartRange& range_;
    ChartCanvas& canvas_;
    ChartOptions options_;
    std::optional<ChartLayout> layout_;
    ChartRect statisticsBox_;
};

} // namespace velmora::chart
