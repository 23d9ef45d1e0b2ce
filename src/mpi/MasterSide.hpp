// MasterSide: the master of a real run. It runs the master's rules (Master)
// on the Computation, talks to its slaves through a SlaveLink, records its
// own work and the queue as it goes, and at the end gathers the slaves'
// records into the Computation's RunRecord, so that the report and the chart
// read a real run as they read a simulated one.
#pragma once

#include "run/Master.hpp"
#include "run/RunDriver.hpp"
#include "mpi/SlaveLink.hpp"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct MasterSideOptions {
    // How long the master waits for any answer of a busy slave, in seconds;
    // slaves that stay silent that long are given up.
    double timeoutSeconds = 600;
    // Told after the master has taken in a slave's answer (or its loss).
    std::function<void(const Master&, int slave, const SPair&)> answered;
};

class MasterSide {
public:
    MasterSide(Computation& c, ViewNotifier* notifier, SlaveLink& link, MasterSideOptions options);

    // Runs to the end (or to a stop) and fills the record. Throws
    // VelmoraError naming the slave for an answer it cannot read, and when
    // every slave has been given up.
    void run();
    // The slaves given up because they stayed silent for the timeout, in the
    // order they were given up ("slave #k (rank k+1)").
    const std::vector<std::string>& lostSlaves() const { return lost_; }

private:
    void handOutAll();
    void reduceHere(PairsInFlight::Holding& holding);
    void acceptHead();
    void receiveAnswer();
    void giveUpSilentSlaves();
    void stopAndGather();
    void fillRecord();

    Computation& c_;
    ViewNotifier* notifier_;
    GBasis& gbasis_;
    SlaveLink& link_;
    MasterSideOptions options_;
    const int slaves_;
    Master master_;
    std::int64_t broadcastBytes_ = 0;
    std::vector<std::string> lost_;
    // What the record gets at the end, gathered along the way.
    std::vector<MasterEvent> masterEvents_;
    std::vector<RunEvent> work_; // the master's own work
    std::vector<int> steps_;
    std::vector<std::vector<RunEvent>> timelines_;
};

// "slave #k (rank k+1)".
std::string slaveName(int slave);

} // namespace velmora
