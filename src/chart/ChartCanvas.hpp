// ChartCanvas: the few drawing operations the run chart needs (filled and
// framed rectangles, lines with a selectable pen, text and its extent). The
// chart paints through it so that its drawing can be checked without a window.
#pragma once

#include <string>
#include <vector>

namespace velmora::chart {

struct ChartColor {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const ChartColor&, const ChartColor&) = default;
};

struct ChartPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// Covers the pixels left <= x < right, top <= y < bottom; empty when
// right <= left or bottom <= top.
struct ChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const ChartRect&, const ChartRect&) = default;
};

struct TextExtent {
    int width = 0;
    int height = 0;
};

class ChartCanvas {
public:
    virtual ~ChartCanvas() = default;

    // Size of the client area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Extent of `text` in the canvas's font.
    virtual TextExtent textExtent(const std::string& text) const = 0;

    // Fills r with a solid colour; empty rectangles draw nothing. Coordinates
    // may lie far outside the canvas.
    virtual void fillRect(const ChartRect& r, ChartColor c) = 0;
    // Draws a one-pixel frame just inside r.
    virtual void frameRect(const ChartRect& r, ChartColor c) = 0;
    // Selects a solid pen of the colour and width for the following lines.
    virtual void selectPen(ChartColor c, int width) = 0;
    // Selects the canvas's own pen again (black, one pixel).
    virtual void selectDefaultPen() = 0;
    // A line with the selected pen; the end points may lie far outside.
    virtual void line(ChartPoint from, ChartPoint to) = 0;
    // Connected lines through the points, in order, with the selected pen.
    virtual void polyline(const std::vector<ChartPoint>& points) = 0;
    // Text with its top-left corner at `topLeft`, black on an opaque white background.
    virtual void text(ChartPoint topLeft, const std::string& text) = 0;
};

} // namespace velmora::chart
