// The chart and the speedup plot as SVG documents, for the batch tool and the
// window's exports: the same painters as the window, on an SvgCanvas.
#pragma once

#include "chart/ChartPainter.hpp"
#include "chart/ChartSource.hpp"
#include "chart/SpeedupPlot.hpp"

#include <string>
#include <vector>

namespace velmora {
class Computation;
}

namespace velmora::chart {

constexpr int kSvgChartWidth = 1200;
constexpr int kSvgChartHeight = 800;
constexpr int kSvgPlotWidth = 800;
constexpr int kSvgPlotHeight = 500;

// The chart of `range` of the run, width x height pixels.
std::string runChartSvg(const ChartSource& run, const ChartRange& range, const ChartOptions& options, int width,
                        int height);
// The whole run recorded so far (at least 3 units wide), with the lane
// labels and the window's reading aids (framed statistics, a legend that
// wraps rather than runs off the image, curves clear of the scales). Takes
// c.mutex() itself.
std::string runChartSvg(const Computation& c, int width = kSvgChartWidth, int height = kSvgChartHeight);
// The speedup plot of a study, titled.
std::string speedupPlotSvg(const std::vector<SpeedupPoint>& points, const std::string& title, int width = kSvgPlotWidth,
                           int height = kSvgPlotHeight);

} // namespace velmora::chart
