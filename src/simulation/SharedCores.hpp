// SharedCores: processes that share fewer cores than they are, shared the
// way the kernel's fair scheduler shares them: at every moment each process
// that works runs at cores/busy of a core's speed (a whole core at most),
// recomputed whenever one of them starts or stops. Work placed later can
// therefore slow work placed before it, which then ends later than first
// said; the schedule up to the settled time no longer changes.
#pragma once

#include "run/RunRecord.hpp"

#include <vector>

namespace velmora {

class SharedCores {
public:
    // `processes` processes numbered 0 … processes - 1 share `cores` cores.
    SharedCores(int cores, int processes);

    // Process p does `cost` units of work (at a whole core's speed) from
    // `start` on; start is at or after the settled time, and p has no work
    // under way then.
    void place(int p, RunTime start, RunTime cost);
    // When p's last work ends (rounded up to a whole unit), as far as the
    // work placed so far says; its start when it had none to do.
    RunTime end(int p) const;
    // Whether p's last work is still under way at the settled time.
    bool working(int p) const;
    // No work will be placed before t (t never goes back): the schedule up
    // to t is fixed.
    void settle(RunTime t);
    RunTime settled() const { return settled_; }

private:
    struct Work {
        double start = 0;
        double left = 0; // units still to do as of the settled time (or start, if later)
        double end = 0;  // where the work placed so far lets it end
    };
    // Runs the schedule from the settled time, to `until` or to the end of
    // all work: with `commit`, what is done by `until` is taken off `left`.
    void run(double until, bool commit);

    int cores_;
    RunTime settled_ = 0;
    std::vector<Work> work_;
};

} // namespace velmora
