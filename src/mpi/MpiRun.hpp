// MpiRun: the run driver that carries out the master/slaves run on real
// processes over MPI. Rank 0 runs the master (MasterSide) on the
// Computation; ranks 1..N run runSlave(), which keeps its own copy of the
// basis and reduces the pairs it is given (SlaveSide). Envelopes travel
// through an MpiLink; every rank records its own intervals with MPI_Wtime in
// microseconds from a common start (after a barrier); at the end the master
// gathers them into the Computation's RunRecord, so the report and the chart
// read a real run as they read a simulated one.
//
// Waits are bounded: the master gives up a slave that stays silent for the
// timeout (its pair goes to another) and ends the run when none is left; an
// undecodable message ends the run with a VelmoraError naming the slave; the
// caller then prints it and calls MPI_Abort.
#pragma once

#include "run/RunDriver.hpp"

#include <mpi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class Algebra;

// Faults a test can provoke in one slave (never set by a user option shown
// in --help): it dies after reducing its first pair, garbles that result, or
// lingers a minute at its very end, after its records are sent (the other
// processes then wait for it to part).
enum class SlaveFault { None, KillAfterFirstPair, GarbleFirstResult, LingerAtEnd };

struct MpiRunOptions {
    // How long the master waits for any answer of a busy slave, in seconds.
    double timeoutSeconds = 600;
    SlaveFault fault = SlaveFault::None;
    int faultySlave = -1; // slave number (rank - 1)
};

class MpiRun final : public RunDriver {
public:
    // Rank 0 of comm. With a communicator of one process there are no slaves:
    // the master then reduces every pair itself, recorded as the one lane.
    MpiRun(MPI_Comm comm, MpiRunOptions options) : comm_(comm), options_(options) {}

    void run(Computation& c, ViewNotifier* notifier) override;
    std::string_view kind() const override { return "mpi"; }
    // The slaves the run gave up (silent for the timeout), by name.
    const std::vector<std::string>& lostSlaves() const { return lost_; }

private:
    MPI_Comm comm_;
    MpiRunOptions options_;
    std::vector<std::string> lost_;
};

// The part of a rank 1..N: receives the broadcast basis, reduces the pairs it
// is sent until told to stop, then sends its records to the master. Throws
// VelmoraError on a message it cannot read.
void runSlave(MPI_Comm comm, Algebra& algebra, const MpiRunOptions& options);

// Every rank's processor name, rank order (collective; the vector is filled
// on rank 0 only).
std::vector<std::string> gatherHostNames(MPI_Comm comm);
// "5 processes (1 master, 4 slaves) on vm" or "... on a (3), b (2)".
std::string describeRealRun(const std::vector<std::string>& hosts);

} // namespace velmora
