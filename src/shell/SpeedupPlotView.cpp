/*
 * A widget holds the points and title of a speedup plot. Painting on screen and rendering to an
 * image both build a chart::SpeedupPlot from them and draw it through a QPainterCanvas. SVG output
 * comes from chart::speedupPlotSvg at the widget's current size.
 */
#include "shell/SpeedupPlotView.hpp"

#include "chart/ChartExport.hpp"
#include "core/AtomicFile.hpp"
#include "shell/QPainterCanvas.hpp"

#include <QPainter>

namespace velmora::shell {

SpeedupPlotView::SpeedupPlotView(QWidget* parent) : QWidget(parent) { setMinimumSize(320, 220); }

void SpeedupPlotView::setPoints(std::vector<chart::SpeedupPoint> points, const QString& title) {
    points_ = std::move(points);
    title_ = title;
    // update only schedules a repaint; paintEvent draws the new points later.
    update();
}

QImage SpeedupPlotView::image(QSize size) const {
    // Filled white because RGB32 has no transparency and would otherwise start with undefined
    // pixels.
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    // The widget's font is used so the image's text matches the screen.
    painter.setFont(font());
    QPainterCanvas canvas(painter, size.width(), size.height());
    chart::SpeedupPlot(points_, title_.toStdString()).paint(canvas);
    return img;
}

bool SpeedupPlotView::save(const QString& path) const {
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        const std::string svg = chart::speedupPlotSvg(points_, title_.toStdString(), width(), height());
        // writeFileAtomically returns 0 on success, which is what this compares against.
        return writeFileAtomically(path.toStdString(),
                                   [&svg](std::FILE* f) { std::fwrite(svg.data(), 1, svg.size(), f); }) == 0;
    }
    // Any name not ending in ".svg", whatever its extension, is saved as PNG.
    return image(size()).save(path, "PNG");
}

void SpeedupPlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPainterCanvas canvas(painter, width(), height());
    chart::SpeedupPlot(points_, title_.toStdString()).paint(canvas);
}

} // namespace velmora::shell
