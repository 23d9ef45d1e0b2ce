// GBasisChartSource: a run's records as the chart reads them. The caller
// holds the run's mutex for as long as the source is used.
#pragma once

#include "chart/ChartSource.hpp"
#include "groebner/GBasis.hpp"

namespace velmora::chart {

class GBasisChartSource final : public ChartSource {
public:
    explicit GBasisChartSource(const GBasis& run) : run_(run) {}

    int slaveCount() const override { return run_.timelineCount(); }
    const RunEvent& event(int slave, int index) const override { return run_.timeline(slave).at(index); }
    int firstEndingAtOrAfter(int slave, int t) const override { return run_.timeline(slave).firstEndingAtOrAfter(t); }
    int lastStartingAtOrBefore(int slave, int t) const override { return run_.timeline(slave).lastStartingAtOrBefore(t); }
    int masterCount() const override { return static_cast<int>(run_.masterTimeline().size()); }
    const MasterEvent& masterEvent(int index) const override {
        return run_.masterTimeline()[static_cast<std::size_t>(index)];
    }
    int maxQueueLength() const override { return run_.maxQueueLength(); }
    int computingTime() const override { return run_.computingTime(); }
    int communicationTime() const override { return run_.communicationTime(); }
    int wallTime() const override { return run_.wallTime(); }

private:
    const GBasis& run_;
};

} // namespace velmora::chart
