// ChartView: the window that shows a document's run as a chart, follows
// the run while it is computed (at most one repaint per calendar second, the
// end at once), zooms by double clicks (left: in, right: out) and moves the
// shown range with End, Home, Left (later times) and Right (earlier times).
// Without a run, or before the run has started, it shows only its background.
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
    explicit ChartView(shell::Document* document, QWidget* parent = nullptr,
                          RedrawThrottle::Clock clock = {});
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The run's wall time under its lock; -1 when there is no run.
    RunTime wallTime() const;
    void paintSummary(QPainter& painter, const QStringList& lines);

    QPointer<shell::Document> document_;
    ChartRange range_;
    RedrawThrottle throttle_;
    ChartRect chartRect_;
    // The layout of the last chart paint, for the tool tips.
    std::optional<chart::ChartLayout> layout_;
    chart::ChartOptions options_;
    int acceptedNotices_ = 0;
    int receivedNotices_ = 0;
};

} // namespace velmora::shell
