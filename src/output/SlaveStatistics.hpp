// Each slave's share of a run, over the whole run or a part of it: the pairs
// it reduced, its computing, communication and idle time, and the share of
// the time it was busy. Summed over the slaves for the whole run [0, wall
// time] the three times are the report's totals: the initial broadcast
// counts as idle time there, so it does here.
#pragma once

#include "run/RunRecord.hpp"

#include <vector>

namespace velmora {

struct SlaveFigures {
    int slave = 0;
    int pairs = 0;             // Reducing intervals ending in the range
    RunTime computing = 0;     // Reducing time inside the range
    RunTime communication = 0; // message time inside the range (not the initial broadcast)
    RunTime idle = 0;          // the rest of the range
    double busyShare = 0;      // (computing + communication) / range length; NaN for an empty range
};

// The figures of every timeline of `record` over [from, to] (times in the
// record's unit). The caller keeps the record still (holds the computation's
// mutex while a run may append).
std::vector<SlaveFigures> slaveStatistics(const RunRecord& record, RunTime from, RunTime to);

} // namespace velmora
