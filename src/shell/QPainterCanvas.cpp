/*
 * Carries out the chart's drawing on a QPainter for a canvas of fixed width and height, cutting
 * back whatever reaches outside it. Filled rectangles are trimmed to the canvas exactly, while
 * lines and polylines are clipped with a Liang-Barsky cut to the canvas grown by a margin on every
 * side. Text is drawn in black with its top at the given point. The constructor sets the painter
 * state the other methods rely on: no antialiasing, an opaque white text background and a
 * one-pixel black default pen.
 */
#include "shell/QPainterCanvas.hpp"

#include <QPainter>

#include <algorithm>

namespace velmora::shell {

namespace {

QColor toQColor(ChartColor c) { return QColor(c.r, c.g, c.b); }

// Margin around the canvas inside which lines are drawn as they are; pen
// width and caps never reach further.
constexpr double kMargin = 8.0;

// Liang-Barsky: cuts the segment to the box; false when nothing is left.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top, double right, double bottom) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    // For each box edge, p is how fast the segment moves outward across it and q is the start's
    // distance inside it. r = q / p is where the segment meets that edge: edges it enters (p < 0)
    // raise t0, and edges it leaves lower t1. Example: x from -20 to 20 with left = -8 gives p =
    // -40, q = -12, r = 0.3, so the start moves to -20 + 0.3 * 40 = -8.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge lies wholly outside when q < 0; otherwise this edge does
        // not limit it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    // The new start goes into temporaries because the end is computed from the old x0 and y0.
    const double nx0 = x0 + t0 * dx;
    const double ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    return true;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height), metrics_(painter.font()), defaultPen_(QColor(0, 0, 0), 1) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(QColor(255, 255, 255));
    painter_.setPen(defaultPen_);
}

TextExtent QPainterCanvas::textExtent(const std::string& text) const {
    const QString s = QString::fromStdString(text);
    return {metrics_.horizontalAdvance(s), metrics_.height()};
}

void QPainterCanvas::fillRect(const ChartRect& r, ChartColor c) {
    // After trimming to the canvas, a rectangle that is empty or wholly outside draws nothing.
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, width_);
    const int bottom = std::min(r.bottom, height_);
    if (right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), toQColor(c));
}

void QPainterCanvas::frameRect(const ChartRect& r, ChartColor c) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // These are four one-pixel strips inside r, each of them trimmed by fillRect.
    fillRect({r.left, r.top, r.right, r.top + 1}, c);
    fillRect({r.left, r.bottom - 1, r.right, r.bottom}, c);
    fillRect({r.left, r.top, r.left + 1, r.bottom}, c);
    fillRect({r.right - 1, r.top, r.right, r.bottom}, c);
}

void QPainterCanvas::selectPen(ChartColor c, int width) {
    painter_.setPen(QPen(toQColor(c), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void QPainterCanvas::selectDefaultPen() { painter_.setPen(defaultPen_); }

void QPainterCanvas::line(ChartPoint from, ChartPoint to) {
    double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (!clipSegment(x0, y0, x1, y1, -kMargin, -kMargin, width_ + kMargin, height_ + kMargin)) return;
    painter_.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

void QPainterCanvas::polyline(const std::vector<ChartPoint>& points) {
    // Points of the chart lie inside the canvas nearly always; draw those runs
    // in one call and clip only the segments that leave it.
    const auto inside = [this](ChartPoint p) {
        return p.x >= -kMargin && p.x <= width_ + kMargin && p.y >= -kMargin && p.y <= height_ + kMargin;
    };
    std::vector<QPoint> run;
    run.reserve(points.size());
    const auto flush = [&] {
        // A single-point run draws nothing, because its segments have already gone through line().
        if (run.size() >= 2) painter_.drawPolyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ChartPoint p = points[i];
        // Example with A inside, B outside, C inside: A starts a run. B flushes the run, sends A-B
        // through the clipping line(), and adds nothing. C sends B-C through line() and starts a
        // new run.
        if (inside(p) && (i == 0 || inside(points[i - 1]))) {
            run.emplace_back(p.x, p.y);
            continue;
        }
        flush();
        if (i > 0) line(points[i - 1], p);
        if (inside(p)) run.emplace_back(p.x, p.y);
    }
    flush();
}

void QPainterCanvas::text(ChartPoint topLeft, const std::string& text) {
    // Text is always black; the chart's selected pen is put back afterwards.
    const QPen selected = painter_.pen();
    painter_.setPen(QColor(0, 0, 0));
    // drawText places text on its baseline, so the ascent turns the top-left point into that
    // baseline.
    painter_.drawText(QPoint(topLeft.x, topLeft.y + metrics_.ascent()), QString::fromStdString(text));
    painter_.setPen(selected);
}

} // namespace velmora::shell
