#include "shell/ChartView.hpp"

#include "chart/ChartHitTest.hpp"
#include "chart/ChartPainter.hpp"
#include "chart/RecordChartSource.hpp"
#include "shell/QPainterCanvas.hpp"
#include "run/Computation.hpp"
#include "shell/Document.hpp"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>

#include <mutex>

namespace velmora::shell {

using chart::ChartPainter;
using chart::RecordChartSource;

ChartView::ChartView(shell::Document* document, QWidget* parent, RedrawThrottle::Clock clock)
    : QWidget(parent), document_(document), throttle_(std::move(clock)) {
    // The chart is drawn on the window colour of a document view: white.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    options_.roomyStatistics = true;
    if (document_) {
        document_->addView(this);
        // The summary shows the settings until Compute: repaint when they change.
        connect(document_, &shell::Document::stateChanged, this, qOverload<>(&QWidget::update));
        // A recorded run opens as a finished run's view ends: at its end.
        if (document_->report() != nullptr) {
            const RunTime wall = wallTime();
            if (wall > 0) range_.follow(wall);
        }
    }
}

ChartView::~ChartView() {
    if (document_) document_->removeView(this);
}

void ChartView::setRange(RunTime start, RunTime end) {
    range_.set(start, end);
    update();
    emit rangeChanged();
}

bool ChartView::showWholeRun() {
    const RunTime wall = wallTime();
    if (wall <= 0 || !range_.showWhole(wall)) return false;
    update();
    emit rangeChanged();
    return true;
}

void ChartView::setOptions(const chart::ChartOptions& options) {
    options_ = options;
    options_.roomyStatistics = true;
    update();
}

bool ChartView::computeEnabled() const {
    return document_ && document_->computeEnabled();
}

RunTime ChartView::wallTime() const {
    const RunRecord* record = document_ ? document_->record() : nullptr;
    if (record == nullptr) return -1;
    std::lock_guard lock(document_->recordMutex());
    return record->wallTime();
}

void ChartView::onRunNotify(bool finished) {
    ++receivedNotices_;
    if (!throttle_.accept(finished)) return;
    const RunTime wall = wallTime();
    if (wall < 0) return;
    ++acceptedNotices_;
    range_.follow(wall);
    update();
    emit rangeChanged();
}

QString ChartView::toolTipAt(QPoint p) const {
    const RunRecord* shown = document_ ? document_->record() : nullptr;
    if (shown == nullptr || !layout_) return {};
    std::lock_guard lock(document_->recordMutex());
    const RunRecord& record = *shown;
    if (!record.started()) return {};
    const RecordChartSource source(record);
    const chart::ChartHit hit = chart::eventAt(source, range_, *layout_, p.x(), p.y());
    if (!hit.found()) return {};
    return QString::fromStdString(
        chart::describeEvent(hit.slave, hit.index, record.timeline(hit.slave).at(hit.index), record.unit()));
}

bool ChartView::event(QEvent* event) {
    // The tool tip is a window of its own: showing it repaints nothing here.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

QStringList ChartView::summaryLines() const {
    const Computation* run = document_ ? document_->computation() : nullptr;
    if (run == nullptr || !document_->summary()) return {};
    {
        std::lock_guard lock(run->mutex());
        if (run->record().started()) return {};
    }
    const RunSettings& settings = run->settings();
    return document_->summary()->lines(settings.numSlaves, settings.secondsPerByte);
}

void ChartView::paintSummary(QPainter& painter, const QStringList& lines) {
    const QFontMetrics m = fontMetrics();
    const int margin = m.height();
    painter.setPen(palette().color(QPalette::WindowText));
    int y = margin;
    for (const QString& line : lines) {
        painter.drawText(QPoint(margin, y + m.ascent()), line);
        y += m.lineSpacing();
    }
}

void ChartView::paintEvent(QPaintEvent*) {
    const RunRecord* record = document_ ? document_->record() : nullptr;
    if (record == nullptr) return;
    QPainter painter(this);
    // Before the run starts, the window says what the document holds.
    if (const QStringList summary = summaryLines(); !summary.isEmpty()) {
        paintSummary(painter, summary);
        return;
    }
    QPainterCanvas canvas(painter, width(), height());
    // The whole paint reads the run under its lock: the worker waits meanwhile.
    std::lock_guard lock(document_->recordMutex());
    if (!record->started()) return;
    const RecordChartSource source(*record);
    if (record->timelineCount() > 0)
        layout_.emplace(width(), height(), record->timelineCount(), canvas.textExtent("Legend:").height);
    chart::ChartOptions options = options_;
    options.timeUnit = record->unit() == TimeUnit::Microseconds ? "\u00b5s" : "ms";
    chartRect_ = ChartPainter(source, range_, canvas, options).paint();
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    const RunTime wall = wallTime();
    if (wall >= 0) {
        const int x = static_cast<int>(event->position().x());
        bool moved = false;
        if (event->button() == Qt::LeftButton) moved = range_.zoomIn(x, width(), wall);
        else if (event->button() == Qt::RightButton) moved = range_.zoomOut(x, width(), wall);
        if (moved) {
            update();
            emit rangeChanged();
        }
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ChartView::keyPressEvent(QKeyEvent* event) {
    ChartRange::Key key = ChartRange::Key::Other;
    switch (event->key()) {
    case Qt::Key_End: key = ChartRange::Key::End; break;
    case Qt::Key_Home: key = ChartRange::Key::Home; break;
    case Qt::Key_Left: key = ChartRange::Key::Left; break;
    case Qt::Key_Right: key = ChartRange::Key::Right; break;
    default: break;
    }
    const RunTime wall = wallTime();
    if (key == ChartRange::Key::Other || wall < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    range_.key(key, std::max(1, event->count()), wall);
    update();
    emit rangeChanged();
}

} // namespace velmora::shell
