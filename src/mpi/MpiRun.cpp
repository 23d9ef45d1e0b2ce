/*
 * Runs a real computation over MPI. Rank 0 calls MpiRun::run, which builds an MpiLink and a
 * MasterSide inside runToTheEnd. Every other rank calls runSlave: it takes the broadcast basis,
 * answers envelopes until told there are no more, then sends its records. MpiLink is collective,
 * so both sides make and destroy it at matching points. Processor names can also be gathered to
 * rank 0 and turned into a one-line description of processes and hosts. Fault options let one
 * chosen slave die, garble its first answer, or linger at exit.
 */
#include "mpi/MpiRun.hpp"

#include "mpi/MasterSide.hpp"
#include "mpi/MpiLink.hpp"
#include "mpi/SlaveSide.hpp"
#include "run/Computation.hpp"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace velmora {

namespace {

int slaveNumber(MPI_Comm comm) {
    int rank = 0;
    MPI_Comm_rank(comm, &rank);
    // Rank 0 is the master, so rank 0 gives -1 and no slave number.
    return rank - 1;
}

// A slave's part in the run over `link`, to the records it sends at the end.
void serveMaster(MpiLink& link, Algebra& algebra, const MpiRunOptions& options) {
    // Timed by the link's clock, which shares the start instant with the master's.
    SlaveSide slave(algebra, [&link] { return link.now(); });
    {
        ByteForm basis;
        std::int64_t bytes = 0;
        link.joinStart(basis, bytes);
        slave.takeBasis(basis.data(), basis.size(), bytes);
    }
    const int number = link.rank() - 1;
    int answered = 0;
    ByteForm envelope;
    // handle clears more on the stop envelope; envelopes that need no answer skip the send.
    for (bool more = true; more;) {
        RunTime arrived = 0;
        link.receiveWork(envelope, arrived);
        std::optional<ByteForm> answer = slave.handle(envelope.data(), envelope.size(), arrived, more);
        if (!answer) continue;
        // Only the chosen slave's first answer is affected.
        const bool faulty = options.faultySlave == number && answered == 0;
        if (faulty && options.fault == SlaveFault::KillAfterFirstPair) std::raise(SIGKILL);
        if (faulty && options.fault == SlaveFault::GarbleFirstResult) (*answer)[4] = 7; // a size no message has
        const RunTime start = link.now();
        link.sendAnswer(*answer);
        // The send time counts from before sendAnswer, and the bytes are four per 32-bit word.
        slave.sent(start, 4 * static_cast<std::int64_t>(answer->size()));
        ++answered;
    }
    link.sendRecords(recordWords(slave.events()));
}

} // namespace

void MpiRun::run(Computation& c, ViewNotifier* notifier) {
    runToTheEnd(c, notifier, [&] {
        MpiLink link(comm_);
        MasterSideOptions sideOptions;
        sideOptions.timeoutSeconds = options_.timeoutSeconds;
        MasterSide master(c, notifier, link, sideOptions);
        try {
            master.run();
        } catch (...) {
            // Kept before rethrowing, so the given-up slaves can still be named after a failure.
            lost_ = master.lostSlaves();
            throw;
        }
        lost_ = master.lostSlaves();
    });
}

void runSlave(MPI_Comm comm, Algebra& algebra, const MpiRunOptions& options) {
    {
        // Scoped so the collective destruction happens before any lingering.
        MpiLink link(comm);
        serveMaster(link, algebra, options);
    }
    if (options.fault == SlaveFault::LingerAtEnd && options.faultySlave == slaveNumber(comm)) sleep(60);
}

std::vector<std::string> gatherHostNames(MPI_Comm comm) {
    int rank = 0, size = 1;
    MPI_Comm_rank(comm, &rank);
    MPI_Comm_size(comm, &size);
    char name[MPI_MAX_PROCESSOR_NAME] = {};
    int length = 0;
    MPI_Get_processor_name(name, &length);
    // Only rank 0 receives, so other ranks pass a one-byte buffer.
    std::vector<char> all(rank == 0 ? static_cast<std::size_t>(size) * MPI_MAX_PROCESSOR_NAME : 1);
    MPI_Gather(name, MPI_MAX_PROCESSOR_NAME, MPI_CHAR, all.data(), MPI_MAX_PROCESSOR_NAME, MPI_CHAR, 0, comm);
    std::vector<std::string> hosts;
    if (rank == 0)
        for (int r = 0; r < size; ++r) {
            const char* at = all.data() + static_cast<std::size_t>(r) * MPI_MAX_PROCESSOR_NAME;
            // strnlen bounds a name that fills its whole slot without a terminator.
            hosts.emplace_back(at, strnlen(at, MPI_MAX_PROCESSOR_NAME));
        }
    return hosts;
}

// Hosts {a, a, b} give "3 processes (1 master, 2 slaves) on a (2), b (1)"; with a single host, its
// count is left out.
std::string describeRealRun(const std::vector<std::string>& hosts) {
    const int n = static_cast<int>(hosts.size());
    std::string text = std::to_string(n) + (n == 1 ? " process" : " processes");
    if (n <= 1) text += " (the master, reducing every pair itself: no slaves)";
    else text += " (1 master, " + std::to_string(n - 1) + (n == 2 ? " slave)" : " slaves)");
    std::vector<std::pair<std::string, int>> counts;
    for (const std::string& h : hosts) {
        auto it = std::find_if(counts.begin(), counts.end(), [&h](const auto& p) { return p.first == h; });
        if (it == counts.end()) counts.emplace_back(h, 1);
        else ++it->second;
    }
    text += " on ";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) text += ", ";
        text += counts[i].first;
        if (counts.size() > 1) text += " (" + std::to_string(counts[i].second) + ")";
    }
    return text;
}

} // namespace velmora
