/*
 * Paints the program's icons into pixmaps with QPainter, so no image files are needed. A shared
 * helper draws rows of three coloured blocks that stand for chart lanes, and each public function
 * paints its own background, marks and frame around those rows before wrapping the pixmap in a
 * QIcon.
 */
#include "shell/ShellIcons.hpp"

#include <QPainter>
#include <QPixmap>

namespace velmora::shell {

namespace {

// Draws three lanes, each cut into thirds, with the colour list rotated per lane: lane 0 uses
// colours 0, 1, 3 and lane 1 uses 1, 2, 0.
void drawLanes(QPainter& p, int x, int y, int w, int laneHeight) {
    const QColor colors[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        // Lanes step by one pixel more than their height, which leaves a thin gap between them.
        const int top = y + i * (laneHeight + 1);
        p.fillRect(x, top, w / 3, laneHeight, colors[i]);
        p.fillRect(x + w / 3, top, w / 3, laneHeight, colors[(i + 1) % 4]);
        // The last third takes whatever width remains, so with w 30 all three blocks are 10 pixels
        // wide.
        p.fillRect(x + 2 * w / 3, top, w - 2 * w / 3, laneHeight, colors[(i + 3) % 4]);
    }
}

} // namespace

QIcon ShellIcons::application() {
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.fillRect(0, 0, 32, 12, Qt::black);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawPolyline(QPolygon({QPoint(2, 10), QPoint(9, 4), QPoint(16, 7), QPoint(23, 2), QPoint(30, 6)}));
    // Lanes start at y 14 with height 5, at tops 14, 20 and 26, so they end at 31, inside the
    // frame.
    drawLanes(p, 1, 14, 30, 5);
    p.setPen(Qt::darkGray);
    p.drawRect(0, 0, 31, 31);
    return QIcon(pm);
}

QIcon ShellIcons::compute() {
    QPixmap pm(26, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Tops 1, 6 and 11 with height 4 end at 15, the pixmap's height.
    drawLanes(p, 10, 1, 15, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 10, 15), Qt::AlignCenter, QStringLiteral("G"));
    return QIcon(pm);
}

QIcon ShellIcons::exportChart() {
    QPixmap pm(26, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(3, 1, 16, 13, Qt::white);
    drawLanes(p, 4, 4, 14, 2);
    p.fillRect(4, 2, 14, 2, Qt::black);
    p.setPen(Qt::black);
    p.drawRect(3, 1, 16, 13);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    // A green arrow pointing right out of the page's edge.
    p.drawLine(19, 8, 25, 8);
    p.drawLine(22, 5, 25, 8);
    p.drawLine(22, 11, 25, 8);
    return QIcon(pm);
}

} // namespace velmora::shell
