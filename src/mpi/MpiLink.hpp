// MpiLink: how the envelopes of a real run travel over MPI, for the master
// (as its SlaveLink) and for a slave. Sends never block the master; every
// wait first polls for a moment (an answer that comes quickly is taken at
// once), then sleeps on the rank's Doorbell until the sender rings it, so
// that a waiting rank leaves the processor to the ranks that work.
#pragma once

#include "mpi/Doorbell.hpp"
#include "mpi/SlaveLink.hpp"

#include <mpi.h>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class MpiLink final : public SlaveLink {
public:
    // Collective over comm: every rank makes its link at the same point
    // (and destroys it at the same point).
    explicit MpiLink(MPI_Comm comm);

    int rank() const { return rank_; }
    // SlaveLink, for rank 0.
    int slaves() const override { return size_ - 1; }
    RunTime now() const override;
    void start(const ByteForm& basis, std::int64_t bytes) override;
    void send(int slave, std::shared_ptr<const ByteForm> envelope) override;
    bool receiveAnswer(double seconds, int& slave, ByteForm& envelope) override;
    bool receiveRecords(int slave, double seconds, std::vector<std::int64_t>& words) override;
    bool flush(double seconds) override;

    // For a slave: the common start and the broadcast basis (its words and
    // their bytes), as start() sends them.
    void joinStart(ByteForm& basis, std::int64_t& bytes);
    // Waits (without end) for the master's next envelope; `arrived` gets the
    // time it was there.
    void receiveWork(ByteForm& envelope, RunTime& arrived);
    // Sends an answer to the master and returns once it is on its way.
    void sendAnswer(const ByteForm& envelope);
    void sendRecords(const std::vector<std::int64_t>& words);

    // Waits until `ready()` holds, at most `seconds` (negative: no end);
    // returns whether it did. `peer` is the rank expected to ring.
    bool wait(const std::function<bool()>& ready, double seconds, int peer);

private:
    // A message from `source` (any: MPI_ANY_SOURCE) with `tag` is there.
    bool probe(int source, int tag, MPI_Status& status);
    void progress();
    // A message to the master, rung before this waits for it to be taken.
    void sendToMaster(const void* data, int count, MPI_Datatype type, int tag);

    MPI_Comm comm_;
    int rank_ = 0;
    int size_ = 1;
    double t0_ = 0;
    Doorbell bell_;
    // Whether every slave shares the master's machine (then the master can
    // sleep until rung).
    bool allReach_ = true;
    struct Pending {
        MPI_Request request;
        std::shared_ptr<const ByteForm> words;
    };
    std::vector<Pending> outbox_;
};

} // namespace velmora
