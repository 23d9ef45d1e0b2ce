// RecordChartSource: a run's record as the chart reads it. The caller holds
// the computation's mutex for as long as the source is used.
#pragma once

#include "chart/ChartSource.hpp"

namespace velmora::chart {

// Adapts a RunRecord to ChartSource by forwarding each query to the record's slave timelines,
// master timeline and totals, keeping only a reference, so the record must outlive the source.
// Slave indices go to the record's timeline lookup unchecked here; master indices become size_t
// subscripts. masterLane returns the master's work only when the record says the master is charged
// and that work holds at least one event; otherwise it returns null, which leaves the chart
// without a master lane.
class RecordChartSource final : public ChartSource {
public:
    explicit RecordChartSource(const RunRecord& record) : record_(record) {}

    int slaveCount() const override { return record_.timelineCount(); }
    const RunEvent& event(int slave, int index) const override { return record_.timeline(slave).at(index); }
    int firstEndingAtOrAfter(int slave, RunTime t) const override {
        return record_.timeline(slave).firstEndingAtOrAfter(t);
    }
    int lastStartingAtOrBefore(int slave, RunTime t) const override {
        return record_.timeline(slave).lastStartingAtOrBefore(t);
    }
    int masterCount() const override { return static_cast<int>(record_.masterTimeline().size()); }
    const MasterEvent& masterEvent(int index) const override {
        return record_.masterTimeline()[static_cast<std::size_t>(index)];
    }
    const SlaveTimeline* masterLane() const override {
        return record_.masterCharged() && record_.masterWork().size() > 0 ? &record_.masterWork() : nullptr;
    }
    int maxQueueLength() const override { return record_.maxQueueLength(); }
    RunTime computingTime() const override { return record_.computingTime(); }
    RunTime communicationTime() const override { return record_.communicationTime(); }
    RunTime wallTime() const override { return record_.wallTime(); }
    TimeUnit timeUnit() const override { return record_.unit(); }
    int reductionsMade() const override { return record_.reductionsMade(); }

private:
    const RunRecord& record_;
};

} // namespace velmora::chart
