// SpeedupPlotView: the speedup plot of a slave-count study in a window,
// drawn by the same painter as the batch tool's --plot, and saved as PNG or
// SVG.
#pragma once

#include "chart/SpeedupPlot.hpp"

#include <QImage>
#include <QWidget>

#include <vector>

namespace velmora::shell {

class SpeedupPlotView : public QWidget {
    Q_OBJECT

public:
    explicit SpeedupPlotView(QWidget* parent = nullptr);

    void setPoints(std::vector<chart::SpeedupPoint> points, const QString& title);
    const std::vector<chart::SpeedupPoint>& points() const { return points_; }
    // The plot drawn at a size of its own.
    QImage image(QSize size) const;
    // Saves the plot at its current size: SVG for a name ending in ".svg", PNG otherwise.
    bool save(const QString& path) const;

    QSize sizeHint() const override { return {640, 400}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<chart::SpeedupPoint> points_;
    QString title_;
};

} // namespace velmora::shell
