#include "shell/ChartView.hpp"

#include "chart/ChartHitTest.hpp"
#include "chart/ChartPainter.hpp"
#include "chart/RecordChartSource.hpp"
#include "run/TimeUnit.hpp"
#include "shell/QPainterCanvas.hpp"
#include "run/Computation.hpp"
#include "shell/Document.hpp"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <mutex>

namespace velmora::shell {

using chart::ChartPainter;
using chart::RecordChartSource;

namespace {

// One notch of the wheel zooms by a quarter; + and - by a factor of two.
constexpr double kWheelZoom = 1.25;
constexpr double kKeyZoom = 2.0;
// One notch of the sideways scroll moves a tenth of the width.
constexpr double kWheelScroll = 0.1;
// A wheel notch, in the eighths of a degree Qt counts.
constexpr double kNotch = 120.0;

// The chart's reading aids that every view draws: the statistics framed,
// wrapped rather than cut by a narrow window, and curves clear of the scales.
chart::ChartOptions withViewAids(chart::ChartOptions options) {
    options.roomyStatistics = true;
    options.wrapLegend = true;
    options.curvesClearOfScales = true;
    return options;
}

} // namespace

ChartView::ChartView(shell::Document* document, QWidget* parent, RedrawThrottle::Clock clock)
    : QWidget(parent), document_(document), throttle_(std::move(clock)) {
    // The chart is drawn on the window colour of a document view: white.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    options_ = withViewAids(options_);
    if (document_) {
        document_->addView(this);
        // The summary shows the settings until Compute: repaint when they change.
        connect(document_, &shell::Document::stateChanged, this, qOverload<>(&QWidget::update));
        // A finished run (a reopened report, or a new window on a computed
        // document) opens whole; a run under way at its current end.
        if (const RunTime wall = wallTime(); wall > 0) {
            if (runEnded()) range_.showWhole(wall);
            else range_.follow(wall);
        }
    }
}

ChartView::~ChartView() {
    if (document_) document_->removeView(this);
}

void ChartView::setRange(RunTime start, RunTime end) {
    range_.set(start, end);
    rangeMoved();
}

bool ChartView::showWholeRun() {
    const RunTime wall = wallTime();
    if (wall <= 0 || !range_.showWhole(wall)) return false;
    rangeMoved();
    return true;
}

void ChartView::setOptions(const chart::ChartOptions& options) {
    options_ = withViewAids(options);
    update();
}

bool ChartView::computeEnabled() const { return document_ && document_->computeEnabled(); }

RunTime ChartView::wallTime() const {
    const RunRecord* record = document_ ? document_->record() : nullptr;
    if (record == nullptr) return -1;
    std::lock_guard lock(document_->recordMutex());
    return record->wallTime();
}

bool ChartView::runEnded() const { return document_ && document_->state() == shell::Document::State::Finished; }

void ChartView::rangeMoved() {
    update();
    emit rangeChanged();
}

void ChartView::onRunNotify(bool finished) {
    ++receivedNotices_;
    if (!throttle_.accept(finished)) return;
    const RunTime wall = wallTime();
    if (wall < 0) return;
    ++acceptedNotices_;
    // While the run goes on the range follows its end; at the end the whole
    // run is shown.
    if (!finished || !range_.showWhole(wall)) range_.follow(wall);
    rangeMoved();
}

bool ChartView::zoomAround(double factor, int x) {
    const RunTime wall = wallTime();
    if (wall < 0 || !range_.zoomBy(factor, x, width(), wall)) return false;
    rangeMoved();
    return true;
}

int ChartView::zoomAnchor() const {
    const QPoint p = mapFromGlobal(QCursor::pos());
    return rect().contains(p) ? p.x() : width() / 2;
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
    const RunEvent& e = hit.master ? record.masterWork().at(hit.index) : record.timeline(hit.slave).at(hit.index);
    return QString::fromStdString(chart::describeEvent(hit.slave, hit.index, e, record.unit()));
}

bool ChartView::event(QEvent* event) {
    // Escape drops a band being dragged before any command bound to it runs.
    if (event->type() == QEvent::ShortcutOverride && band_ != nullptr && band_->isVisible() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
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
    chart::ChartOptions options = options_;
    options.timeUnit = unitLabel(record->unit());
    ChartPainter chartPainter(source, range_, canvas, options);
    chartRect_ = chartPainter.paint();
    // The tool tips find the intervals where this paint put them.
    if (const chart::ChartLayout* layout = chartPainter.layout()) layout_ = *layout;
    statisticsBox_ = chartPainter.statisticsBox();
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    dropBand();
    const RunTime wall = wallTime();
    if (wall >= 0) {
        const int x = static_cast<int>(event->position().x());
        bool moved = false;
        if (event->button() == Qt::LeftButton) moved = range_.zoomIn(x, width(), wall);
        else if (event->button() == Qt::RightButton) moved = range_.zoomOut(x, width(), wall);
        if (moved) rangeMoved();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && wallTime() >= 0) pressX_ = static_cast<int>(event->position().x());
    QWidget::mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressX_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int x = static_cast<int>(event->position().x());
    // A short move is a shaky click (or the first half of a double click).
    const bool banding = band_ != nullptr && band_->isVisible();
    if (!banding && std::abs(x - *pressX_) < QApplication::startDragDistance()) return;
    if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(QPoint(std::min(x, *pressX_), 0), QPoint(std::max(x, *pressX_), height() - 1)));
    band_->show();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    const bool dragged = band_ != nullptr && band_->isVisible();
    const std::optional<int> from = pressX_;
    dropBand();
    const RunTime wall = wallTime();
    if (event->button() == Qt::LeftButton && dragged && from && wall >= 0) {
        const int x = static_cast<int>(event->position().x());
        range_.zoomTo(range_.xToTime(*from, width()), range_.xToTime(x, width()), wall);
        rangeMoved();
    }
    QWidget::mouseReleaseEvent(event);
}

void ChartView::dropBand() {
    pressX_.reset();
    if (band_ != nullptr) band_->hide();
}

void ChartView::wheelEvent(QWheelEvent* event) {
    const RunTime wall = wallTime();
    QPoint delta = event->angleDelta();
    if (wall < 0 || delta.isNull()) {
        event->ignore();
        return;
    }
    // Shift turns the wheel into a sideways scroll (some platforms deliver it
    // sideways already).
    if (event->modifiers() & Qt::ShiftModifier) delta = QPoint(delta.x() != 0 ? delta.x() : delta.y(), 0);
    bool moved = false;
    if (delta.y() != 0) {
        moved = range_.zoomBy(std::pow(kWheelZoom, delta.y() / kNotch), static_cast<int>(event->position().x()),
                              width(), wall);
    } else {
        // Scrolling up or left shows earlier times.
        moved = range_.scrollBy(-kWheelScroll * delta.x() / kNotch, wall);
    }
    if (moved) rangeMoved();
    event->accept();
}

void ChartView::keyPressEvent(QKeyEvent* event) {
    const RunTime wall = wallTime();
    if (event->key() == Qt::Key_Escape && band_ != nullptr && band_->isVisible()) {
        dropBand();
        return;
    }
    // + (also = , the same key unshifted) and - zoom, with or without Ctrl and on the keypad.
    if (wall >= 0 && !(event->modifiers() & Qt::AltModifier)) {
        double factor = 0;
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: factor = kKeyZoom; break;
        case Qt::Key_Minus: factor = 1 / kKeyZoom; break;
        default: break;
        }
        if (factor != 0) {
            zoomAround(factor, zoomAnchor());
            return;
        }
    }
    ChartRange::Key key = ChartRange::Key::Other;
    switch (event->key()) {
    case Qt::Key_End: key = ChartRange::Key::End; break;
    case Qt::Key_Home: key = ChartRange::Key::Home; break;
    case Qt::Key_Left: key = ChartRange::Key::Left; break;
    case Qt::Key_Right: key = ChartRange::Key::Right; break;
    default: break;
    }
    if (key == ChartRange::Key::Other || wall < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    range_.key(key, std::max(1, event->count()), wall);
    rangeMoved();
}

} // namespace velmora::shell
