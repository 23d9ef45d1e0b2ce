// SlaveStatisticsView: a table of each slave's share of the run shown in a
// chart view — pairs reduced, computing, communication and idle time in the
// run's unit, and the share of the time it was busy — over the whole run or
// over the range the view shows. Sortable by any column; follows the run
// while it is computed (it looks twice a second while it is visible and
// recomputes only when the run or the range has changed).
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <tuple>

class QCheckBox;
class QLabel;
class QTableWidget;
class QTimer;

namespace velmora::shell {

class ChartView;

class SlaveStatisticsView : public QWidget {
    Q_OBJECT

public:
    enum Column { SlaveColumn, PairsColumn, ComputingColumn, CommunicationColumn, IdleColumn, BusyColumn, ColumnCount };

    explicit SlaveStatisticsView(QWidget* parent = nullptr);

    // The chart whose run (and range) the table shows; null empties it.
    void setView(ChartView* view);
    ChartView* view() const { return view_; }
    // Over the range the view shows (true) or the whole run (false, the default).
    void setShownRangeOnly(bool on);
    bool shownRangeOnly() const;
    // Reads the run again if it or the range changed since the last look.
    void refresh();

    QTableWidget* table() const { return table_; }
    // Wide enough to show every column of the table without scrolling.
    QSize sizeHint() const override;
    // What the table covers, e.g. "whole run, 0 to 298 ms".
    QString caption() const;

private:
    void fill();
    // The time columns' headers with `unit`, or without one when it is empty.
    void setUnit(const QString& unit);

    QPointer<ChartView> view_;
    QCheckBox* rangeOnly_;
    QLabel* caption_;
    QTableWidget* table_;
    QTimer* timer_;
    // What the table was last made from: view, events recorded, range, mode.
    std::tuple<const void*, std::int64_t, std::int64_t, std::int64_t, std::int64_t, bool> seen_{};
};

} // namespace velmora::shell
