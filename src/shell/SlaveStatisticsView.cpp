/*
 * Shows a sortable table of per-slave figures for the run of the attached chart view, over the
 * whole run or only the range the view shows. A 500 ms timer, the range check box and, in range
 * mode, the view's rangeChanged signal all call refresh. refresh calls fill unless the widget is
 * hidden and already holds rows. fill reads the record under the document's record mutex and
 * compares a fingerprint of what it read with the last one. It returns early when nothing changed;
 * otherwise it recomputes the figures and rewrites every row with sorting turned off.
 */
#include "shell/SlaveStatisticsView.hpp"

#include "output/SlaveStatistics.hpp"
#include "run/Computation.hpp"
#include "run/TimeUnit.hpp"
#include "shell/ChartView.hpp"
#include "shell/Document.hpp"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace velmora::shell {

namespace {

// Polling period in milliseconds, so the table looks at a running computation twice a second.
constexpr int kLookMs = 500;

// An item that shows and sorts by a number, not by its text.
QTableWidgetItem* numberItem(const QVariant& value) {
    auto* item = new QTableWidgetItem;
    // Storing the QVariant itself in DisplayRole, rather than its text, makes sorting compare
    // numbers, so 10 sorts after 9; an empty QVariant gives a blank cell.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Leaving out ItemIsEditable keeps cells read-only even apart from the edit triggers.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The time columns, with the unit in their headers.
constexpr int kTimeColumns[] = {SlaveStatisticsView::ComputingColumn, SlaveStatisticsView::CommunicationColumn,
                                SlaveStatisticsView::IdleColumn};

} // namespace

SlaveStatisticsView::SlaveStatisticsView(QWidget* parent)
    : QWidget(parent), rangeOnly_(new QCheckBox(QStringLiteral("Shown &range only"), this)), caption_(new QLabel(this)),
      table_(new QTableWidget(0, ColumnCount, this)), timer_(new QTimer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(rangeOnly_);
    layout->addWidget(caption_);
    layout->addWidget(table_);
    // The labels must stay in the order of the Column enum, since the column indices come from it.
    table_->setHorizontalHeaderLabels({QStringLiteral("Slave"), QStringLiteral("Pairs reduced"),
                                       QStringLiteral("Computing"), QStringLiteral("Communication"),
                                       QStringLiteral("Idle"), QStringLiteral("Busy (%)")});
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setSortingEnabled(true);
    // Sorting starts on the slave column; the user's later header clicks change the sort indicator
    // that fill restores.
    table_->sortByColumn(SlaveColumn, Qt::AscendingOrder);
    // Toggling the mode refreshes at once instead of waiting for the next timer tick.
    connect(rangeOnly_, &QCheckBox::toggled, this, &SlaveStatisticsView::refresh);
    connect(timer_, &QTimer::timeout, this, &SlaveStatisticsView::refresh);
    // The timer runs whether or not the widget is visible; refresh decides whether a tick does any
    // work.
    timer_->start(kLookMs);
}

QSize SlaveStatisticsView::sizeHint() const {
    const QHeaderView* header = table_->horizontalHeader();
    int columns = 0;
    // The larger of each section's current and hinted size is taken, so the hint never shrinks
    // below what the columns hold now.
    for (int c = 0; c < ColumnCount; ++c) columns += std::max(header->sectionSize(c), header->sectionSizeHint(c));
    const QMargins margins = layout()->contentsMargins();
    // Room for the vertical scroll bar too, which a long table shows.
    const int width = columns + 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width() +
                      margins.left() + margins.right();
    const QSize base = QWidget::sizeHint();
    // Only the width is widened; the height stays the layout's own hint.
    return {std::max(base.width(), width), base.height()};
}

void SlaveStatisticsView::setView(ChartView* view) {
    // Returning early on the same view avoids connecting a second rangeChanged handler.
    if (view_ == view) return;
    // Drops every connection from the old view to this widget, so an old chart's range changes
    // stop reaching it.
    if (view_) disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    if (view_)
        connect(view_, &ChartView::rangeChanged, this, [this] {
            // Range changes matter only in range mode; in whole-run mode the table would not
            // change.
            if (shownRangeOnly()) refresh();
        });
    // With a null view this clears the table and shows the "No run" caption through fill.
    refresh();
}

void SlaveStatisticsView::setShownRangeOnly(bool on) { rangeOnly_->setChecked(on); }

bool SlaveStatisticsView::shownRangeOnly() const { return rangeOnly_->isChecked(); }

QString SlaveStatisticsView::caption() const { return caption_->text(); }

void SlaveStatisticsView::refresh() {
    // A hidden table is not kept up to date; it catches up when shown.
    if (!isVisible() && table_->rowCount() > 0 && view_) return;
    fill();
}

void SlaveStatisticsView::setUnit(const QString& unit) {
    // Indexed by column number; the first two entries are unused because only columns 2 to 4 are
    // time columns.
    static const char* const names[] = {"", "", "Computing", "Communication", "Idle"};
    for (int c : kTimeColumns) {
        const QString name = QLatin1String(names[c]);
        // E.g. unit "ms" gives "Computing (ms)"; an empty unit restores the bare name.
        table_->horizontalHeaderItem(c)->setText(unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit));
    }
}

void SlaveStatisticsView::fill() {
    // A computed run's record, or a report's.
    const Document* doc = view_ ? view_->document() : nullptr;
    const RunRecord* record = doc != nullptr ? doc->record() : nullptr;
    if (record == nullptr) {
        // Resetting the fingerprint makes the next record always compare as new.
        seen_ = {};
        table_->setRowCount(0);
        caption_->setText(QStringLiteral("No run in the active window."));
        setUnit(QString());
        return;
    }
    // The figures, range and unit are copied out inside the lock so the widgets are updated after
    // it is released.
    std::vector<SlaveFigures> figures;
    RunTime from = 0, to = 0;
    QString unit;
    {
        // Held while the record is read, so the timeline sizes, wall time and statistics come from
        // one consistent state of the record.
        std::lock_guard lock(doc->recordMutex());
        const RunRecord& r = *record;
        std::int64_t events = 0;
        // The total event count across all timelines is the cheap sign that a running computation
        // has recorded more.
        for (int s = 0; s < r.timelineCount(); ++s) events += r.timeline(s).size();
        const bool ranged = shownRangeOnly();
        from = ranged ? view_->range().start() : 0;
        // In whole-run mode the range is 0 to the current wall time, so it grows while the run is
        // computed.
        to = ranged ? view_->range().end() : r.wallTime();
        const auto now = std::make_tuple(static_cast<const void*>(record), events, r.wallTime(), from, to, ranged);
        // Example: the same record with 1200 events, wall time 298 and range 0 to 298 in whole-run
        // mode matches and skips the work; the row-count check still refills a table whose rows no
        // longer match the slave count.
        if (now == seen_ && table_->rowCount() == r.timelineCount()) return;
        seen_ = now;
        // This is the only place the statistics are recomputed, over [from, to].
        figures = slaveStatistics(r, from, to);
        unit = QString::fromUtf8(unitLabel(r.unit()));
    }
    // E.g. "Whole run, 0 to 298 ms"; with no figures yet the caption says the run has not started.
    caption_->setText(figures.empty()
                          ? QStringLiteral("The run has not started.")
                          : QStringLiteral("%1, %2 to %3 %4")
                                .arg(shownRangeOnly() ? QStringLiteral("Shown range") : QStringLiteral("Whole run"))
                                .arg(from)
                                .arg(to)
                                .arg(unit));
    // A run not started yet has no unit to show: it is fixed when the run starts.
    setUnit(figures.empty() ? QString() : unit);
    // Rows are filled unsorted, then sorted once by the column the user chose.
    table_->setSortingEnabled(false);
    // Rows are reused and overwritten, and setItem replaces each old item.
    table_->setRowCount(static_cast<int>(figures.size()));
    for (int row = 0; row < static_cast<int>(figures.size()); ++row) {
        const SlaveFigures& f = figures[static_cast<std::size_t>(row)];
        table_->setItem(row, SlaveColumn, numberItem(f.slave));
        table_->setItem(row, PairsColumn, numberItem(f.pairs));
        // Times are stored as 64-bit integers so the cells sort numerically.
        table_->setItem(row, ComputingColumn, numberItem(static_cast<qlonglong>(f.computing)));
        table_->setItem(row, CommunicationColumn, numberItem(static_cast<qlonglong>(f.communication)));
        table_->setItem(row, IdleColumn, numberItem(static_cast<qlonglong>(f.idle)));
        // Tenths of a percent; an empty range has no share.
        table_->setItem(
            row, BusyColumn,
            numberItem(std::isfinite(f.busyShare) ? QVariant(std::round(f.busyShare * 1000) / 10) : QVariant()));
    }
    // Turning sorting back on sorts the new rows once by the header's current sort column and
    // order.
    table_->setSortingEnabled(true);
}

} // namespace velmora::shell
