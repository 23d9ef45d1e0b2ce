// Calibration: what a message between the ranks costs, measured by ping-pong
// and fitted to the simulation's cost model (a fixed latency plus seconds per
// byte), so that a simulation can be set against a real run on equal terms.
#pragma once

#include "run/RunSettings.hpp"

#include <mpi.h>

#include <vector>

namespace velmora {

class RunRecord;

// y = intercept + slope * x by least squares. Throws VelmoraError with fewer
// than two distinct x.
struct LineFit {
    double intercept = 0;
    double slope = 0;
};
LineFit fitLine(const std::vector<double>& x, const std::vector<double>& y);

struct Calibration {
    double latency = 0;        // seconds, never negative
    double secondsPerByte = 0; // never negative
    int points = 0;            // (size, time) points fitted
};

// Collective over comm. The master sends each slave in turn messages of
// 0 bytes to 1 MiB and takes half the median round trip of each size as its
// one-way time; the fit of all those points is returned on rank 0 (zeros
// elsewhere, and on a communicator of one process).
Calibration calibrate(MPI_Comm comm);

// What a real run spent handing work over beyond its messages' cost: the
// mean, over every answer a slave sent and the next pair it was handed,
// of the slave's wait between them less the master's work and the updates
// received meanwhile, less two messages' latency. It is the price of waking
// a waiting process (and, with more processes than cores, of getting it a
// core) that ping-pong between two spinning ranks does not see. Seconds;
// 0 when the record has no such answer.
double handOffSeconds(const RunRecord& record, double latency);

// What each kind of message cost the slaves of a real run, read from its
// record: the time from a message being there to its being taken in (an
// update decoded into the slave's basis with it), and from an answer handed
// to MPI to its being on its way — what ping-pong between two spinning
// ranks does not see. Updates and answers are fitted to a latency plus
// seconds per byte by least squares over their sizes; a pair costs its
// mean, as the real master sends only the pair's numbers where the
// simulation charges its s-polynomial. A kind the record has none of keeps
// a negative latency (the ping-pong cost).
struct MessageCosts {
    RunSettings::MessageCost pair, result, update;
};
MessageCosts messageCostsOf(const RunRecord& record);

// How many times the simulation's own times the real run's reductions and
// its master's work took: over the pairs both reduced from their
// s-polynomials (and the master's steps both took: each pair handed out
// and taken in the first time, each element's update), the real time over
// the simulated one. On `cores` shared cores (0: a core each) each run's
// time is first taken at the fair share of the cores it had (the time
// another process worked beside it on too few cores counts at its share),
// so that the simulation's sharing is not counted twice. 1 when nothing
// matches.
struct TimeScales {
    double reduction = 1;
    double master = 1;
};
TimeScales timeScalesOf(const RunRecord& real, const RunRecord& simulated, int cores);

} // namespace velmora
