// Calibration: what a message between the ranks costs, measured by ping-pong
// and fitted to the simulation's cost model (a fixed latency plus seconds per
// byte), so that a simulation can be set against a real run on equal terms.
#pragma once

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

} // namespace velmora
