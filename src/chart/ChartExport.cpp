/*
 * Renders the run chart or the speedup plot onto an SvgCanvas and returns the canvas's SVG text.
 * The Computation overload holds the computation's mutex for the whole paint. It builds a range
 * from zero to the recorded wall time and turns on the window's reading aids. It then passes a
 * RecordChartSource over the record to the general overload, which paints through the same
 * ChartPainter the window uses.
 */
#include "chart/ChartExport.hpp"

#include "chart/RecordChartSource.hpp"
#include "chart/SvgCanvas.hpp"
#include "run/Computation.hpp"
#include "run/TimeUnit.hpp"

#include <algorithm>
#include <mutex>

namespace velmora::chart {

std::string runChartSvg(const ChartSource& run, const ChartRange& range, const ChartOptions& options, int width,
                        int height) {
    SvgCanvas canvas(width, height);
    ChartPainter(run, range, canvas, options).paint();
    return canvas.document();
}

std::string runChartSvg(const Computation& c, int width, int height) {
    std::lock_guard<std::mutex> lock(c.mutex());
    const RunRecord& r = c.record();
    ChartRange range;
    // The range is at least 3 units wide, so a run whose wall time is still 0, 1 or 2 is drawn
    // over 0..3 rather than over a zero or near-zero width.
    range.set(0, std::max<RunTime>(3, r.wallTime()));
    ChartOptions options;
    options.labels = true;
    options.roomyStatistics = true;
    options.wrapLegend = true;
    options.curvesClearOfScales = true;
    options.timeUnit = unitLabel(r.unit());
    const RecordChartSource source(r);
    return runChartSvg(source, range, options, width, height);
}

std::string speedupPlotSvg(const std::vector<SpeedupPoint>& points, const std::string& title, int width, int height) {
    SvgCanvas canvas(width, height);
    SpeedupPlot(points, title).paint(canvas);
    return canvas.document();
}

} // namespace velmora::chart
