/*
 * Paints guidance on the empty MDI viewport: the reason the last open failed, if one is set, then
 * fixed hints. setProblem stores the reason and repaints at once. paintEvent lets the base class
 * paint first and draws only while no subwindow exists.
 */
#include "shell/Workspace.hpp"

#include <QPainter>
#include <QPaintEvent>

namespace velmora::shell {

Workspace::Workspace(QWidget* parent) : QMdiArea(parent) {}

void Workspace::setProblem(const QString& text) {
    problem_ = text;
    viewport()->update();
}

QStringList Workspace::hintLines() const {
    QStringList lines;
    // A multi-line problem keeps its line breaks, and an empty line separates it from the hints.
    if (!problem_.isEmpty()) lines << problem_.split(QLatin1Char('\n')) << QString();
    lines << QStringLiteral("File \u203a Open... (Ctrl+O) opens an input file (.in) or a saved report (.out).")
          << QStringLiteral("File \u203a New (Ctrl+N) starts a new input from a template.");
    return lines;
}

void Workspace::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (!subWindowList().isEmpty()) return;
    QPainter painter(viewport());
    // On the workspace's own background, in the colour of text on it.
    painter.setPen(palette().color(QPalette::Light));
    const QFontMetrics m = fontMetrics();
    const int margin = 2 * m.height();
    const QRect area = viewport()->rect().adjusted(margin, margin, -margin, -margin);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hintLines().join(QLatin1Char('\n')));
}

} // namespace velmora::shell
