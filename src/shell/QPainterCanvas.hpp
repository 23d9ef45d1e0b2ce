// QPainterCanvas: the chart's drawing operations carried out by a QPainter on
// a widget or an image. Shapes that reach far outside the canvas are clipped
// here first, so the painter only ever sees modest coordinates.
#pragma once

#include "chart/ChartCanvas.hpp"

#include <QColor>
#include <QFontMetrics>
#include <QPen>

class QPainter;

namespace velmora::shell {

using chart::ChartCanvas;
using chart::ChartColor;
using chart::ChartPoint;
using chart::ChartRect;
using chart::TextExtent;

class QPainterCanvas final : public ChartCanvas {
public:
    // Draws with `painter` (already begun) on an area width x height pixels.
    // Sets the painter's text background to opaque white.
    QPainterCanvas(QPainter& painter, int width, int height);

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

private:
    QPainter& painter_;
    int width_;
    int height_;
    QFontMetrics metrics_;
    QPen defaultPen_;
};

} // namespace velmora::shell
