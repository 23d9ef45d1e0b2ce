// A hand-built run for chart tests: timelines and master records given
// directly, totals derived from them, and a count of the events the chart
// fetched.
#pragma once

#include "chart/ChartSource.hpp"

#include <algorithm>
#include <vector>

namespace velmora::testing {

class FakeChartSource final : public chart::ChartSource {
public:
    std::vector<std::vector<RunEvent>> slaves;
    std::vector<MasterEvent> master;
    // The master's own work, drawn as a lane of its own when set (a charged master).
    const SlaveTimeline* masterWork = nullptr;
    mutable long fetched = 0;
    int steps = 0;
    TimeUnit unit = TimeUnit::Milliseconds;

    int slaveCount() const override { return static_cast<int>(slaves.size()); }
    const RunEvent& event(int s, int i) const override {
        ++fetched;
        return slaves[s][i];
    }
    int firstEndingAtOrAfter(int s, RunTime t) const override {
        const auto& v = slaves[s];
        return static_cast<int>(std::partition_point(v.begin(), v.end(), [t](const RunEvent& e) { return e.end < t; }) -
                                v.begin());
    }
    int lastStartingAtOrBefore(int s, RunTime t) const override {
        const auto& v = slaves[s];
        return static_cast<int>(
                   std::partition_point(v.begin(), v.end(), [t](const RunEvent& e) { return e.start <= t; }) -
                   v.begin()) -
               1;
    }
    int masterCount() const override { return static_cast<int>(master.size()); }
    const MasterEvent& masterEvent(int j) const override { return master[j]; }
    const SlaveTimeline* masterLane() const override { return masterWork; }
    int maxQueueLength() const override {
        int m = 0;
        for (const auto& r : master) m = std::max(m, r.queueLength);
        return m;
    }
    RunTime computingTime() const override { return total(true); }
    int reductionsMade() const override { return steps; }
    TimeUnit timeUnit() const override { return unit; }
    RunTime communicationTime() const override { return total(false); }
    RunTime wallTime() const override {
        RunTime w = 0;
        for (const auto& v : slaves)
            if (!v.empty()) w = std::max(w, v.back().end);
        return w;
    }

private:
    // Like the run: every interval after the initial broadcast is counted.
    RunTime total(bool computing) const {
        RunTime sum = 0;
        for (const auto& v : slaves)
            for (std::size_t i = 1; i < v.size(); ++i)
                if ((v[i].kind == Reducing) == computing) sum += v[i].end - v[i].start;
        return sum;
    }
};

} // namespace velmora::testing
