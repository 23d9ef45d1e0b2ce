#include "mpi/MpiLink.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int kWorkTag = 11;    // master to slave
constexpr int kResultTag = 12;  // slave to master: an answer
constexpr int kRecordsTag = 13; // slave to master: its records

// How long a wait polls before it sleeps: about a message's round trip
// through a busy master, so that a quick answer costs no wake-up.
constexpr double kPollSeconds = 20e-6;
// The longest sleep between looks when no ring can be counted on (a peer on
// another machine, sends of the master's still under way), and the longest
// sleep at all (a ring lost to a signal costs no more).
constexpr double kFirstSleepSeconds = 10e-6;
constexpr double kShortSleepSeconds = 200e-6;
constexpr double kLongSleepSeconds = 0.05;

} // namespace

MpiLink::MpiLink(MPI_Comm comm) : comm_(comm), bell_(comm) {
    MPI_Comm_rank(comm, &rank_);
    MPI_Comm_size(comm, &size_);
    for (int r = 1; r < size_; ++r) allReach_ = allReach_ && bell_.reaches(r);
}

RunTime MpiLink::now() const { return static_cast<RunTime>(std::llround((MPI_Wtime() - t0_) * 1e6)); }

bool MpiLink::probe(int source, int tag, MPI_Status& status) {
    int flag = 0;
    MPI_Iprobe(source, tag, comm_, &flag, &status);
    return flag != 0;
}

void MpiLink::progress() {
    for (auto it = outbox_.begin(); it != outbox_.end();) {
        int done = 0;
        MPI_Test(&it->request, &done, MPI_STATUS_IGNORE);
        it = done ? outbox_.erase(it) : it + 1;
    }
}

bool MpiLink::wait(const std::function<bool()>& ready, double seconds, int peer) {
    const double start = MPI_Wtime();
    const auto left = [&] { return seconds < 0 || MPI_Wtime() - start < seconds; };
    // Polls for a moment: at the start, and after every ring (a ring may
    // come a little before the message it announces can be seen). It does
    // not yield: beside a busy process a yield hands it the core for a whole
    // time slice, milliseconds instead of microseconds.
    const auto poll = [&] {
        const double from = MPI_Wtime();
        do {
            if (ready()) return true;
        } while (MPI_Wtime() - from < kPollSeconds);
        return false;
    };
    if (poll()) return true;
    // Rung by the peer, or by any slave when the master waits for any.
    const bool rung = peer == MPI_ANY_SOURCE ? allReach_ : bell_.reaches(peer);
    // Sleeps grow from a few microseconds: a message that comes a little
    // after its ring, or unannounced, is still seen soon.
    double slice = kFirstSleepSeconds;
    for (;;) {
        const std::uint32_t ticket = bell_.ticket();
        if (ready()) return true;
        if (!left()) return false;
        // Sends still under way need this rank's own calls to move on; a
        // receiver rings when it takes one, but look now and then anyway.
        const double longest = rung && outbox_.empty() ? kLongSleepSeconds : kShortSleepSeconds;
        slice = std::min(slice, longest);
        bell_.sleep(ticket, seconds < 0 ? slice : std::min(slice, std::max(0.0, seconds - (MPI_Wtime() - start))));
        if (bell_.ticket() != ticket) {
            if (poll()) return true;
            slice = kFirstSleepSeconds;
        } else {
            slice *= 2;
        }
    }
}

void MpiLink::start(const ByteForm& basis, std::int64_t bytes) {
    std::int64_t header[2] = {static_cast<std::int64_t>(basis.size()), bytes};
    MPI_Barrier(comm_);
    t0_ = MPI_Wtime();
    MPI_Bcast(header, 2, MPI_INT64_T, 0, comm_);
    if (!basis.empty())
        MPI_Bcast(const_cast<std::int32_t*>(basis.data()), static_cast<int>(basis.size()), MPI_INT32_T, 0, comm_);
}

void MpiLink::joinStart(ByteForm& basis, std::int64_t& bytes) {
    std::int64_t header[2] = {0, 0};
    MPI_Barrier(comm_);
    t0_ = MPI_Wtime();
    MPI_Bcast(header, 2, MPI_INT64_T, 0, comm_);
    basis.assign(static_cast<std::size_t>(header[0]), 0);
    if (!basis.empty()) MPI_Bcast(basis.data(), static_cast<int>(basis.size()), MPI_INT32_T, 0, comm_);
    bytes = header[1];
}

void MpiLink::send(int slave, std::shared_ptr<const ByteForm> envelope) {
    outbox_.push_back({MPI_REQUEST_NULL, std::move(envelope)});
    Pending& p = outbox_.back();
    MPI_Isend(p.words->data(), static_cast<int>(p.words->size()), MPI_INT32_T, slave + 1, kWorkTag, comm_, &p.request);
    // The send moves on in MPI's progress: once more before the ring.
    progress();
    bell_.ring(slave + 1);
}

bool MpiLink::receiveAnswer(double seconds, int& slave, ByteForm& envelope) {
    MPI_Status status;
    if (!wait(
            [&] {
                progress();
                return probe(MPI_ANY_SOURCE, kResultTag, status);
            },
            seconds, MPI_ANY_SOURCE))
        return false;
    int count = 0;
    MPI_Get_count(&status, MPI_INT32_T, &count);
    envelope.assign(static_cast<std::size_t>(std::max(0, count)), 0);
    MPI_Recv(envelope.data(), count, MPI_INT32_T, status.MPI_SOURCE, kResultTag, comm_, MPI_STATUS_IGNORE);
    slave = status.MPI_SOURCE - 1;
    // The slave sleeps until its long answer is taken.
    bell_.ring(status.MPI_SOURCE);
    return true;
}

bool MpiLink::receiveRecords(int slave, double seconds, std::vector<std::int64_t>& words) {
    MPI_Status status;
    if (!wait(
            [&] {
                progress();
                return probe(slave + 1, kRecordsTag, status);
            },
            seconds, slave + 1))
        return false;
    int count = 0;
    MPI_Get_count(&status, MPI_INT64_T, &count);
    words.assign(static_cast<std::size_t>(std::max(0, count)), 0);
    MPI_Recv(words.data(), count, MPI_INT64_T, slave + 1, kRecordsTag, comm_, MPI_STATUS_IGNORE);
    bell_.ring(slave + 1);
    return true;
}

bool MpiLink::flush(double seconds) {
    return wait(
        [&] {
            progress();
            return outbox_.empty();
        },
        seconds, MPI_ANY_SOURCE);
}

void MpiLink::receiveWork(ByteForm& envelope, RunTime& arrived) {
    MPI_Status status;
    wait([&] { return probe(0, kWorkTag, status); }, -1, 0);
    arrived = now();
    int count = 0;
    MPI_Get_count(&status, MPI_INT32_T, &count);
    // A long message moves only while the master's MPI calls move it: wake it.
    bell_.ring(0);
    envelope.assign(static_cast<std::size_t>(std::max(0, count)), 0);
    MPI_Recv(envelope.data(), count, MPI_INT32_T, 0, kWorkTag, comm_, MPI_STATUS_IGNORE);
}

void MpiLink::sendToMaster(const void* data, int count, MPI_Datatype type, int tag) {
    // The caller's buffer outlives the wait below: the outbox holds only the request.
    outbox_.push_back({MPI_REQUEST_NULL, nullptr});
    MPI_Isend(data, count, type, 0, tag, comm_, &outbox_.back().request);
    progress();
    bell_.ring(0);
    // A long message moves while both sides' MPI calls move it; the master,
    // rung, is taking it and rings back once it has. MPI_Wait would spin,
    // taking the core from the master on a busy machine.
    if (!outbox_.empty())
        wait(
            [&] {
                progress();
                return outbox_.empty();
            },
            -1, 0);
}

void MpiLink::sendAnswer(const ByteForm& envelope) {
    sendToMaster(envelope.data(), static_cast<int>(envelope.size()), MPI_INT32_T, kResultTag);
}

void MpiLink::sendRecords(const std::vector<std::int64_t>& words) {
    sendToMaster(words.data(), static_cast<int>(words.size()), MPI_INT64_T, kRecordsTag);
}

} // namespace velmora
