/*
 * Gathers a record's statistics into one RunFigures, decides when a millisecond run's computing
 * time rounds to zero although reductions happened, words the hint for each place it is shown, and
 * computes a sweep's speedup against its smallest slave count.
 */
#include "run/RunFigures.hpp"

#include <algorithm>

namespace velmora {

RunFigures runFigures(const RunRecord& record, int slaves) {
    RunFigures f;
    f.wall = record.wallTime();
    f.computing = record.computingTime();
    f.communication = record.communicationTime();
    f.idling = record.idlingTime(slaves);
    f.master = record.masterTime();
    f.speedup = record.estimatedSpeedup();
    return f;
}

// Example: a run in milliseconds with 500 steps and computing 0 gives true. The same run in
// microseconds, or with 0 steps, gives false.
bool computingRoundsToZero(TimeUnit unit, RunTime computing, int reductionSteps) {
    return unit == TimeUnit::Milliseconds && computing == 0 && reductionSteps > 0;
}

// An unstarted record is never flagged, whatever its counters say.
bool computingRoundsToZero(const RunRecord& record) {
    return record.started() && computingRoundsToZero(record.unit(), record.computingTime(), record.reductionsMade());
}

std::string zeroComputingHint(HintPlace place) {
    if (place == HintPlace::CommandLine) return "each reduction took under 1 ms: --unit us shows them";
    if (place == HintPlace::Chart)
        return "computing time rounds to 0 ms: reductions under 1 ms "
               "(--unit us / Run settings \u203a Time unit \u00b5s)";
    return "Computing time rounds to 0 ms: each reduction took under 1 ms. "
           "Run settings \u203a Time unit \u00b5s shows them.";
}

double measuredSpeedup(int refSlaves, double refWall, double wall) { return refSlaves * refWall / wall; }

int referenceIndex(const std::vector<int>& slaveCounts) {
    if (slaveCounts.empty()) return -1;
    return static_cast<int>(std::min_element(slaveCounts.begin(), slaveCounts.end()) - slaveCounts.begin());
}

} // namespace velmora
