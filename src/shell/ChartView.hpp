// ChartView: the window that shows a document's run as a chart, follows
// the run while it is computed (at most one repaint per calendar second) and
// shows the whole run once it has ended or when a finished run is opened.
// It zooms by double clicks (left: in, right: out), by the wheel and by + and
// - around the pointer, and to a band dragged with the left button (Escape
// drops it); it moves the shown range with Left (earlier times), Right (later
// times), End (the run's end), Home (the whole run) and the wheel's sideways
// scroll (or Shift with the wheel). Without a run, or before the run has
// started, it shows only its background.
#pragma once

#include "chart/ChartCanvas.hpp"
#include "chart/ChartLayout.hpp"
#include "chart/ChartPainter.hpp"
#include "chart/ChartRange.hpp"
#include "chart/RedrawThrottle.hpp"
#include "shell/RunNoticeReceiver.hpp"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;
class QRubberBand;

namespace velmora::shell {

class Document;
using chart::ChartRange;
using chart::ChartRect;
using chart::RedrawThrottle;

class ChartView : public QWidget, public RunNoticeReceiver {
    Q_OBJECT

public:
    // Registers with the document (the first view registered receives the
    // run's notices). `clock` gives calendar seconds (tests inject one).
    explicit ChartView(shell::Document* document, QWidget* parent = nullptr, RedrawThrottle::Clock clock = {});
    // Leaves the document first, so that no notice reaches a destroyed view.
    ~ChartView() override;

    shell::Document* document() const { return document_; }
    const ChartRange& range() const { return range_; }
    // Sets the shown range directly (assumes end - start >= 3) and repaints.
    void setRange(RunTime start, RunTime end);
    // Shows the whole run recorded so far; nothing before anything was recorded.
    bool showWholeRun();
    // Aids to reading the chart (labels, palette); the statistics always
    // come framed with room to spare and with the idle time.
    const chart::ChartOptions& options() const { return options_; }
    void setOptions(const chart::ChartOptions& options);
    // Area of the lanes in the last paint.
    const ChartRect& chartRect() const { return chartRect_; }
    // Where the last paint put the parts of the chart; null before one.
    const chart::ChartLayout* lastLayout() const { return layout_ ? &*layout_ : nullptr; }
    // The frame around the statistics in the last paint (client pixels);
    // empty when none was drawn.
    const ChartRect& statisticsBox() const { return statisticsBox_; }
    // Zooms by `factor` (above 1: in) around client x, as the wheel and the
    // keys + and - do; false when the range is at its limit or there is no run.
    bool zoomAround(double factor, int x);
    // Whether Compute is offered for this view's document.
    bool computeEnabled() const;
    // Number of notices that asked for a repaint.
    int acceptedNotices() const { return acceptedNotices_; }
    int receivedNotices() const { return receivedNotices_; }
    // The lines shown in place of the chart while an opened file has not
    // been computed: what the document holds and how to compute it. Empty
    // once the run has started, and for a document made by File New.
    QStringList summaryLines() const;

    // The tool tip for client point p: the interval drawn there (slave, kind,
    // start, end and length in the run's unit, pair, bytes or steps), or an
    // empty text where there is none. Uses the layout of the last paint.
    QString toolTipAt(QPoint p) const;

signals:
    // The shown range moved (zoom, keys, following the run, setRange).
    void rangeChanged();

public:
    // A run notice: moves the range to the run's current end and repaints,
    // at most once per calendar second unless the run has ended.
    void onRunNotify(bool finished) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The run's wall time under its lock; -1 when there is no run.
    RunTime wallTime() const;
    // Whether the shown run has ended (a finished computation or a report).
    bool runEnded() const;
    void paintSummary(QPainter& painter, const QStringList& lines);
    // Repaints and tells that the range moved.
    void rangeMoved();
    // Where + and - zoom: the pointer when it is over the view, else the middle.
    int zoomAnchor() const;
    void dropBand();

    QPointer<shell::Document> document_;
    ChartRange range_;
    RedrawThrottle throttle_;
    ChartRect chartRect_;
    ChartRect statisticsBox_;
    // The band being dragged: where the press was, and the band once the
    // pointer has moved far enough to mean a drag rather than a click.
    std::optional<int> pressX_;
    QRubberBand* band_ = nullptr;
    // The layout of the last chart paint, for the tool tips.
    std::optional<chart::ChartLayout> layout_;
    chart::ChartOptions options_;
    int acceptedNotices_ = 0;
    int receivedNotices_ = 0;
};

} // namespace velmora::shell
