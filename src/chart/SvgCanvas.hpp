// SvgCanvas: the chart's drawing operations written as an SVG document, so
// that the batch tool draws the same chart as the window without a windowing
// layer. Text is set in a monospaced font whose advance is fixed (charWidth
// per character), which gives the painter exact extents to lay out with.
//
// Every call leaves one element: fillRect a <rect> (its fill the colour),
// frameRect a <rect class="frame">, line a <line>, polyline a <polyline>,
// text a <rect class="text-back"> behind a <text>. The canvas's own
// background is a <rect class="background"> first.
#pragma once

#include "chart/ChartCanvas.hpp"

#include <functional>
#include <string>
#include <vector>

namespace velmora::chart {

class SvgCanvas final : public ChartCanvas {
public:
    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 14;

    SvgCanvas(int width, int height, int charWidth = kCharWidth, int lineHeight = kLineHeight);
    // Text measured by `measure` (a window's font, so that the SVG is laid out
    // as that window draws), set in `fontFamily` at `fontPixels` and stretched
    // by the viewer to the measured width.
    using Measure = std::function<TextExtent(const std::string&)>;
    SvgCanvas(int width, int height, Measure measure, std::string fontFamily, double fontPixels);

    int width() const override { return width_; }
    int height() const override { return height_; }
    TextExtent textExtent(const std::string& text) const override;
    void fillRect(const ChartRect& r, ChartColor c) override;
    void frameRect(const ChartRect& r, ChartColor c) override;
    void selectPen(ChartColor c, int width) override;
    void selectDefaultPen() override;
    void line(ChartPoint from, ChartPoint to) override;
    void polyline(const std::vector<ChartPoint>& points) override;
    void text(ChartPoint topLeft, const std::string& text) override;

    // The whole document: header, background, every element drawn, end tag.
    std::string document() const;

    // "#rrggbb".
    static std::string colorText(ChartColor c);

private:
    // Rectangles are cut to a margin around the canvas: a run far outside
    // the range would otherwise write coordinates in the millions.
    ChartRect clipped(const ChartRect& r) const;

    int width_;
    int height_;
    int charWidth_;
    int lineHeight_;
    Measure measure_;
    std::string fontFamily_ = "DejaVu Sans Mono, monospace";
    double fontPixels_;
    ChartColor pen_{0, 0, 0};
    int penWidth_ = 1;
    std::string body_;
};

} // namespace velmora::chart
