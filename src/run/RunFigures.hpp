// RunFigures: the rules every presentation of a run's figures shares — the
// report, the batch summary, the speedup study, the chart and the status
// bar: the figures of a run's statistics, the measured speedup of a sweep,
// and when a run looks empty although it worked.
#pragma once

#include "run/RunRecord.hpp"

#include <string>
#include <vector>

namespace velmora {

// The statistics of a run as its report prints them: times in the run's unit
// (reportSeconds gives the seconds printed) and the estimated speedup,
// computing over wall time. The report, the batch summaries, the speedup
// study, a report read back and the real run's comparison all carry them so.
struct RunFigures {
    RunTime wall = 0;
    RunTime computing = 0;
    RunTime communication = 0;
    RunTime idling = 0;
    RunTime master = 0; // the master's busy time; 0 while its work is free
    double speedup = 0;
};

// The figures of `record`, the idling counted over `slaves` slaves (the
// count the report gives). The caller holds the record's lock.
RunFigures runFigures(const RunRecord& record, int slaves);

// True when a run did reduction steps and yet its computing time is 0 in its
// unit: every reduction took less than one millisecond, so the chart shows no
// reducing and the speedup reads 0. Only milliseconds have a finer unit to
// offer; a run in microseconds is never said to be empty.
bool computingRoundsToZero(TimeUnit unit, RunTime computing, int reductionSteps);
bool computingRoundsToZero(const RunRecord& record);

// What to say about such a run, naming the fix where the reader can apply
// it: the batch tool's option, the window's setting, or both on the chart
// (drawn by either).
enum class HintPlace { CommandLine, Window, Chart };
std::string zeroComputingHint(HintPlace place);

// The measured speedup of a run with `slaves` slaves and wall time `wall`
// against the sweep's reference run (the smallest slave count, `refSlaves`,
// wall time `refWall`): refSlaves * refWall / wall, which is T(1)/T(n) when
// the sweep has one slave. Wall times in any one unit; a wall time of 0 gives
// what the quotient gives (infinite, or not a number with both 0).
double measuredSpeedup(int refSlaves, double refWall, double wall);
// The reference of a sweep's measured speedups, whatever order its counts
// were given in: the index of the smallest slave count (the first of
// equals); -1 for no counts.
int referenceIndex(const std::vector<int>& slaveCounts);

} // namespace velmora
