#include "mpi/MpiRun.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "run/Computation.hpp"
#include "run/Master.hpp"
#include "run/SlaveTask.hpp"
#include "run/ViewNotifier.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <memory>
#include <sched.h>

namespace velmora {

namespace {

constexpr int kWorkTag = 11;     // master to slave
constexpr int kResultTag = 12;   // slave to master: a result
constexpr int kRecordsTag = 13;  // slave to master: its records

enum Word : std::int32_t { UpdateMessage = 1, PairMessage = 2, ResultMessage = 3, StopMessage = 4 };

constexpr int kWordsPerEvent = 8;

using Words = std::vector<std::int32_t>;

// Polls until `arrived` holds, giving the processor up between polls: on a
// machine with fewer cores than ranks the ranks that work get it, while a
// waiting rank stays ready to take an answer at once (a sleep would make it
// wait for the scheduler's next turn, milliseconds on a loaded machine).
// `idle` runs between polls.
template <class Arrived, class Idle>
void poll(Arrived arrived, Idle idle) {
    while (!arrived()) {
        idle();
        sched_yield();
    }
}

std::string slaveName(int slave) {
    return "slave #" + std::to_string(slave) + " (rank " + std::to_string(slave + 1) + ")";
}

// Microseconds since `t0` (an MPI_Wtime reading).
RunTime micros(double t0) {
    return static_cast<RunTime>(std::llround((MPI_Wtime() - t0) * 1e6));
}

// The message part of a word vector from `from` on, as a ByteForm.
ByteForm tail(const Words& w, std::size_t from) {
    return from < w.size() ? ByteForm(w.begin() + static_cast<std::ptrdiff_t>(from), w.end()) : ByteForm();
}

// Decodes a message, turning a refusal into an error that names who sent it.
SyzPoly* decode(Algebra& algebra, const ByteForm& message, const std::string& who) {
    try {
        if (message.empty()) fail("empty message");
        return readSyzPoly(algebra, message);
    } catch (const VelmoraError& e) {
        std::string why = e.text();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        fail(who + " sent a message that cannot be decoded (" + why + ")");
    }
}

// Sends that may not complete at once (a large message waits for its
// receiver): the master never blocks on them while results come in.
class Outbox {
public:
    void send(std::shared_ptr<const Words> words, int rank, MPI_Comm comm) {
        Pending p{MPI_REQUEST_NULL, std::move(words)};
        pending_.push_back(std::move(p));
        Pending& q = pending_.back();
        MPI_Isend(q.words->data(), static_cast<int>(q.words->size()), MPI_INT32_T, rank, kWorkTag, comm, &q.request);
    }
    void progress() {
        for (auto it = pending_.begin(); it != pending_.end();) {
            int done = 0;
            MPI_Test(&it->request, &done, MPI_STATUS_IGNORE);
            it = done ? pending_.erase(it) : it + 1;
        }
    }
    bool empty() const { return pending_.empty(); }

private:
    struct Pending {
        MPI_Request request;
        std::shared_ptr<const Words> words;
    };
    std::vector<Pending> pending_;
};

// The message of every basis element, one after the other.
Words basisWords(const Algebra& algebra, const BasisList& basis, std::int64_t& bytes) {
    Words all;
    bytes = 0;
    ByteForm one;
    for (const BasisElem* e : basis.elems()) {
        bytes += writeSyzPoly(algebra, one, *e->syz);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

class MasterSide {
public:
    MasterSide(Computation& c, ViewNotifier* notifier, MPI_Comm comm, const MpiRunOptions& options)
        : c_(c), notifier_(notifier), gbasis_(c.gbasis()), master_(gbasis_), comm_(comm), options_(options) {
        int size = 1;
        MPI_Comm_size(comm, &size);
        slaves_ = size - 1;
        inFlight_.assign(static_cast<std::size_t>(slaves_), nullptr);
        basisAtHandOut_.assign(static_cast<std::size_t>(slaves_), 0);
    }

    void run();

private:
    RunTime now() const { return micros(t0_); }
    void broadcastBasis();
    void handOutAll();
    void send(int slave, SPair& p);
    void reduceHere(SPair& p);
    void acceptHead();
    void receiveResult();
    void stopAndGather();
    // Waits (bounded) for a message of `tag` from `source`; fills status.
    void waitFor(int source, int tag, MPI_Status& status, const std::string& what);

    Computation& c_;
    ViewNotifier* notifier_;
    GBasis& gbasis_;
    Master master_;
    MPI_Comm comm_;
    MpiRunOptions options_;
    int slaves_ = 0;
    double t0_ = 0;
    Outbox outbox_;
    std::vector<SPair*> inFlight_;
    std::vector<int> basisAtHandOut_;
    std::int64_t broadcastBytes_ = 0;
    // What the record gets at the end, gathered along the way.
    std::vector<MasterEvent> masterEvents_;
    std::vector<int> steps_;
    std::vector<std::vector<RunEvent>> timelines_;
};

void MasterSide::waitFor(int source, int tag, MPI_Status& status, const std::string& what) {
    const double start = MPI_Wtime();
    poll(
        [&] {
            int flag = 0;
            MPI_Iprobe(source, tag, comm_, &flag, &status);
            return flag != 0;
        },
        [&] {
            outbox_.progress();
            if (MPI_Wtime() - start > options_.timeoutSeconds) {
                char text[64];
                std::snprintf(text, sizeof text, "%g", options_.timeoutSeconds);
                std::string busy;
                for (int k = 0; k < slaves_; ++k)
                    if (inFlight_[static_cast<std::size_t>(k)] != nullptr)
                        busy += (busy.empty() ? " (busy: " : ", ") + slaveName(k);
                if (!busy.empty()) busy += ")";
                fail("no answer for " + std::string(text) + " s while waiting for " + what + busy +
                     "; a slave may have died (--timeout sets the wait)");
            }
        });
}

void MasterSide::broadcastBasis() {
    Words words = basisWords(*gbasis_.algebra(), gbasis_.basis(), broadcastBytes_);
    std::int64_t header[2] = {static_cast<std::int64_t>(words.size()), broadcastBytes_};
    MPI_Barrier(comm_);
    t0_ = MPI_Wtime();
    MPI_Bcast(header, 2, MPI_INT64_T, 0, comm_);
    if (!words.empty()) MPI_Bcast(words.data(), static_cast<int>(words.size()), MPI_INT32_T, 0, comm_);
}

void MasterSide::run() {
    broadcastBasis();
    if (slaves_ == 0) {
        // One process: the master is its own slave, on the one lane.
        timelines_.assign(1, {});
        RunEvent opening{0, 0, ReceivingUpdates};
        opening.bytes = broadcastBytes_;
        timelines_[0].push_back(opening);
    }
    const auto headReady = [this] {
        const SPair& head = master_.head();
        return head.state == Reduced || head.state == ReducedToZero;
    };
    try {
        while (!master_.done() && !c_.stopRequested()) {
            // Every result that can be accepted is, before more pairs go out:
            // they then go out against the newest basis.
            if (headReady()) {
                acceptHead();
                continue;
            }
            handOutAll();
            if (headReady()) continue;
            if (std::none_of(inFlight_.begin(), inFlight_.end(), [](SPair* p) { return p != nullptr; }))
                fail("ZERO OR REDUCED expected");
            receiveResult();
        }
    } catch (const Interrupted&) {
        // A stop inside a reduction made here: the run ends as stopped and
        // the pair under way counts for nothing.
    }
    if (c_.stopRequested()) c_.noteStopped(master_.retiredCount(), master_.discardQueue());
    if (slaves_ > 0) stopAndGather();

    std::lock_guard<std::mutex> lock(c_.mutex());
    RunRecord& record = c_.record();
    std::vector<RunEvent> openings;
    for (const auto& t : timelines_) openings.push_back(t.front());
    record.startWith(openings, TimeUnit::Microseconds);
    for (std::size_t i = 0; i < timelines_.size(); ++i)
        for (std::size_t k = 1; k < timelines_[i].size(); ++k) record.record(static_cast<int>(i), timelines_[i][k]);
    for (const MasterEvent& m : masterEvents_) record.recordMaster(m);
    for (int s : steps_) record.countPair(s);
}

void MasterSide::handOutAll() {
    if (slaves_ == 0) {
        if (SPair* p = master_.handOut()) reduceHere(*p);
        return;
    }
    for (int i = 0; i < slaves_; ++i) {
        if (inFlight_[static_cast<std::size_t>(i)] != nullptr) continue;
        SPair* p = master_.handOut();
        if (p == nullptr) break;
        send(i, *p);
    }
}

void MasterSide::send(int slave, SPair& p) {
    auto words = std::make_shared<Words>();
    if (p.bytes.empty()) {
        *words = {PairMessage, p.first->number, p.second->number};
    } else {
        *words = {ResultMessage, p.first->number, p.second->number};
        words->insert(words->end(), p.bytes.begin(), p.bytes.end());
        ByteForm().swap(p.bytes);
    }
    p.slave = slave;
    inFlight_[static_cast<std::size_t>(slave)] = &p;
    basisAtHandOut_[static_cast<std::size_t>(slave)] = gbasis_.basis().size();
    outbox_.send(std::move(words), slave + 1, comm_);
}

// Without slaves: the slave's task, done and timed here.
void MasterSide::reduceHere(SPair& p) {
    if (p.bytes.empty()) gbasis_.queue().writeSPoly(p, p.bytes);
    p.slave = 0;
    RunEvent e{now(), 0, Reducing};
    const SlaveResult done = reducePair(gbasis_.basis(), p);
    e.end = now();
    e.first = p.first->number;
    e.second = p.second->number;
    e.steps = done.steps;
    e.outcome = p.state == ReducedToZero ? ReductionOutcome::Zero : ReductionOutcome::Nonzero;
    timelines_[0].push_back(e);
    steps_.push_back(done.steps);
}

void MasterSide::acceptHead() {
    SPair& head = master_.head();
    if (BasisElem* e = master_.acceptHead()) {
        if (slaves_ > 0) {
            auto words = std::make_shared<Words>();
            words->push_back(UpdateMessage);
            words->insert(words->end(), e->bytes.begin(), e->bytes.end());
            for (int k = 0; k < slaves_; ++k) outbox_.send(words, k + 1, comm_);
        }
        gbasis_.newBasis();
    }
    master_.retire(head);
    masterEvents_.push_back({now(), gbasis_.queue().count(), QueueLength});
    // The record is filled at the end; a progress display reads the queue
    // and the basis meanwhile.
    if (notifier_ != nullptr) notifier_->notifyChanged();
}

void MasterSide::receiveResult() {
    MPI_Status status;
    waitFor(MPI_ANY_SOURCE, kResultTag, status, "a slave's result");
    const int slave = status.MPI_SOURCE - 1;
    int count = 0;
    MPI_Get_count(&status, MPI_INT32_T, &count);
    Words w(static_cast<std::size_t>(std::max(0, count)));
    MPI_Recv(w.data(), count, MPI_INT32_T, status.MPI_SOURCE, kResultTag, comm_, MPI_STATUS_IGNORE);
    const std::string who = slaveName(slave);
    if (slave < 0 || slave >= slaves_ || inFlight_[static_cast<std::size_t>(slave)] == nullptr)
        fail(who + " sent a result it was not asked for");
    SPair& p = *inFlight_[static_cast<std::size_t>(slave)];
    if (w.size() < 3 || w[0] != p.first->number || w[1] != p.second->number)
        fail(who + " sent a result that cannot be decoded (not the pair it was given)");

    Algebra& algebra = *gbasis_.algebra();
    ByteForm message = tail(w, 3);
    SyzPolyPtr r(algebra, decode(algebra, message, who));
    Ring& ring = algebra.ring();
    if (p.resultLead != nullptr) {
        ring.freeMonom(p.resultLead);
        p.resultLead = nullptr;
    }
    if (r->poly->isZero()) {
        p.state = ReducedToZero;
    } else {
        p.state = Reduced;
        p.resultLead = ring.copyMonom(r->poly->first->monom);
        // Elements that joined the basis after the pair went out may reduce
        // the result further: then it goes out again, as in the simulation.
        const auto& elems = gbasis_.basis().elems();
        for (std::size_t k = static_cast<std::size_t>(basisAtHandOut_[static_cast<std::size_t>(slave)]);
             k < elems.size(); ++k)
            if (ring.divides(elems[k]->lead(), p.resultLead)) {
                p.state = Waiting;
                break;
            }
    }
    p.bytes = std::move(message);
    steps_.push_back(w[2]);
    inFlight_[static_cast<std::size_t>(slave)] = nullptr;
}

void MasterSide::stopAndGather() {
    auto stop = std::make_shared<Words>(Words{StopMessage});
    for (int k = 0; k < slaves_; ++k) outbox_.send(stop, k + 1, comm_);
    timelines_.assign(static_cast<std::size_t>(slaves_), {});
    for (int k = 0; k < slaves_; ++k) {
        const std::string who = slaveName(k);
        MPI_Status status;
        waitFor(k + 1, kRecordsTag, status, "the records of " + who);
        int count = 0;
        MPI_Get_count(&status, MPI_INT64_T, &count);
        std::vector<std::int64_t> w(static_cast<std::size_t>(std::max(0, count)));
        MPI_Recv(w.data(), count, MPI_INT64_T, k + 1, kRecordsTag, comm_, MPI_STATUS_IGNORE);
        if (w.empty() || w.size() % kWordsPerEvent != 0)
            fail(who + " sent records that cannot be decoded");
        auto& t = timelines_[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < w.size(); i += kWordsPerEvent) {
            RunEvent e{w[i], w[i + 1], static_cast<std::int32_t>(w[i + 2])};
            e.first = static_cast<std::int32_t>(w[i + 3]);
            e.second = static_cast<std::int32_t>(w[i + 4]);
            e.steps = static_cast<std::int32_t>(w[i + 5]);
            e.outcome = static_cast<ReductionOutcome>(w[i + 6]);
            e.bytes = w[i + 7];
            const bool kindKnown = e.kind == Reducing || e.kind == ReceivingData || e.kind == SendingResults ||
                                   e.kind == ReceivingUpdates;
            if (!kindKnown || e.end < e.start || w[i + 6] < 0 || w[i + 6] > 2)
                fail(who + " sent records that cannot be decoded");
            t.push_back(e);
        }
    }
    const double start = MPI_Wtime();
    poll([&] { return outbox_.empty(); },
         [&] {
             outbox_.progress();
             if (MPI_Wtime() - start > options_.timeoutSeconds) fail("the last messages to the slaves were not taken");
         });
}

// The slave's side.
class SlaveSide {
public:
    SlaveSide(MPI_Comm comm, Algebra& algebra, const MpiRunOptions& options)
        : comm_(comm), algebra_(algebra), options_(options), basis_(&algebra), scratch_(&algebra) {
        int rank = 0;
        MPI_Comm_rank(comm, &rank);
        slave_ = rank - 1;
    }
    void run();

private:
    RunTime now() const { return micros(t0_); }
    void addElement(const ByteForm& message);
    void reduce(const Words& w, RunTime received, std::int64_t bytes);
    void sendRecords();

    MPI_Comm comm_;
    Algebra& algebra_;
    MpiRunOptions options_;
    int slave_ = 0;
    double t0_ = 0;
    BasisList basis_;
    SPairs scratch_;              // only for writeSPoly
    std::vector<RunEvent> events_;
    int pairsDone_ = 0;
};

void SlaveSide::addElement(const ByteForm& message) {
    auto* e = new BasisElem;
    e->syz = decode(algebra_, message, "the master");
    if (e->syz->poly->isZero()) {
        algebra_.freeSyzPoly(e->syz);
        delete e;
        fail("the master sent a message that cannot be decoded (a zero basis element)");
    }
    e->number = basis_.size();
    basis_.add(e);
}

void SlaveSide::run() {
    std::int64_t header[2] = {0, 0};
    MPI_Barrier(comm_);
    t0_ = MPI_Wtime();
    MPI_Bcast(header, 2, MPI_INT64_T, 0, comm_);
    Words all(static_cast<std::size_t>(header[0]));
    if (!all.empty()) MPI_Bcast(all.data(), static_cast<int>(all.size()), MPI_INT32_T, 0, comm_);
    for (std::size_t at = 0; at < all.size();) {
        const std::int32_t size = all[at];
        if (size < 12 || size % 4 != 0 || at + static_cast<std::size_t>(size / 4) > all.size())
            fail("the master sent a message that cannot be decoded (the basis)");
        addElement(ByteForm(all.begin() + static_cast<std::ptrdiff_t>(at),
                            all.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(size / 4))));
        at += static_cast<std::size_t>(size / 4);
    }
    RunEvent opening{0, now(), ReceivingUpdates};
    opening.bytes = header[1];
    events_.push_back(opening);

    for (;;) {
        MPI_Status status;
        poll(
            [&] {
                int flag = 0;
                MPI_Iprobe(0, kWorkTag, comm_, &flag, &status);
                return flag != 0;
            },
            [] {});
        const RunTime start = now();
        int count = 0;
        MPI_Get_count(&status, MPI_INT32_T, &count);
        Words w(static_cast<std::size_t>(std::max(0, count)));
        MPI_Recv(w.data(), count, MPI_INT32_T, 0, kWorkTag, comm_, MPI_STATUS_IGNORE);
        if (w.empty()) fail("the master sent a message that cannot be decoded (empty)");
        const std::int64_t bytes = 4 * static_cast<std::int64_t>(w.size());
        if (w[0] == StopMessage) break;
        if (w[0] == UpdateMessage) {
            addElement(tail(w, 1));
            RunEvent e{start, now(), ReceivingUpdates};
            e.first = basis_.size() - 1;
            e.bytes = bytes;
            events_.push_back(e);
        } else if (w[0] == PairMessage || w[0] == ResultMessage) {
            reduce(w, start, bytes);
        } else {
            fail("the master sent a message that cannot be decoded (kind " + std::to_string(w[0]) + ")");
        }
    }
    sendRecords();
}

void SlaveSide::reduce(const Words& w, RunTime start, std::int64_t bytes) {
    if (w.size() < 3 || w[1] < 0 || w[2] < 0 || w[1] >= basis_.size() || w[2] >= basis_.size() ||
        (w[0] == PairMessage && w.size() != 3))
        fail("the master sent a message that cannot be decoded (a pair)");
    SPair pair;
    pair.first = basis_.elems()[static_cast<std::size_t>(w[1])];
    pair.second = basis_.elems()[static_cast<std::size_t>(w[2])];
    if (w[0] == ResultMessage) pair.bytes = tail(w, 3);
    const RunTime received = now();
    RunEvent e{start, received, ReceivingData};
    e.first = w[1];
    e.second = w[2];
    e.bytes = bytes;
    events_.push_back(e);

    Ring& ring = algebra_.ring();
    if (pair.bytes.empty()) {
        // The s-polynomial is built here, from this slave's own basis.
        pair.lcm = ring.newMonom();
        const Monom* a = pair.first->lead();
        const Monom* b = pair.second->lead();
        for (int i = 0; i < ring.numVars(); ++i) pair.lcm->exps[i] = std::max(a->exps[i], b->exps[i]);
        scratch_.writeSPoly(pair, pair.bytes);
        ring.freeMonom(pair.lcm);
        pair.lcm = nullptr;
    } else {
        // A bad message is refused, naming its sender, before it is reduced.
        SyzPolyPtr check(algebra_, decode(algebra_, pair.bytes, "the master"));
    }
    const SlaveResult done = reducePair(basis_, pair);
    if (pair.resultLead != nullptr) ring.freeMonom(pair.resultLead);
    pair.resultLead = nullptr;
    const RunTime reduced = now();
    e.start = received;
    e.end = reduced;
    e.kind = Reducing;
    e.steps = done.steps;
    e.bytes = 0;
    e.outcome = pair.state == ReducedToZero ? ReductionOutcome::Zero : ReductionOutcome::Nonzero;
    events_.push_back(e);

    const bool faulty = options_.faultySlave == slave_ && pairsDone_ == 0;
    if (faulty && options_.fault == SlaveFault::KillAfterFirstPair) std::raise(SIGKILL);
    Words out{w[1], w[2], done.steps};
    out.insert(out.end(), pair.bytes.begin(), pair.bytes.end());
    if (faulty && options_.fault == SlaveFault::GarbleFirstResult) out[3] = 7;   // a size no message has
    MPI_Send(out.data(), static_cast<int>(out.size()), MPI_INT32_T, 0, kResultTag, comm_);
    ++pairsDone_;
    e.start = reduced;
    e.end = now();
    e.kind = SendingResults;
    e.steps = 0;
    e.bytes = 4 * static_cast<std::int64_t>(out.size());
    events_.push_back(e);
}

void SlaveSide::sendRecords() {
    std::vector<std::int64_t> w;
    w.reserve(events_.size() * kWordsPerEvent);
    for (const RunEvent& e : events_) {
        const std::int64_t fields[kWordsPerEvent] = {
            e.start, e.end, e.kind, e.first, e.second, e.steps, static_cast<std::int64_t>(e.outcome), e.bytes};
        w.insert(w.end(), fields, fields + kWordsPerEvent);
    }
    MPI_Send(w.data(), static_cast<int>(w.size()), MPI_INT64_T, 0, kRecordsTag, comm_);
}

} // namespace

void MpiRun::run(Computation& c, ViewNotifier* notifier) {
    runToTheEnd(c, notifier, [&] { MasterSide(c, notifier, comm_, options_).run(); });
}

void runSlave(MPI_Comm comm, Algebra& algebra, const MpiRunOptions& options) {
    SlaveSide(comm, algebra, options).run();
}

std::vector<std::string> gatherHostNames(MPI_Comm comm) {
    int rank = 0, size = 1;
    MPI_Comm_rank(comm, &rank);
    MPI_Comm_size(comm, &size);
    char name[MPI_MAX_PROCESSOR_NAME] = {};
    int length = 0;
    MPI_Get_processor_name(name, &length);
    std::vector<char> all(rank == 0 ? static_cast<std::size_t>(size) * MPI_MAX_PROCESSOR_NAME : 1);
    MPI_Gather(name, MPI_MAX_PROCESSOR_NAME, MPI_CHAR, all.data(), MPI_MAX_PROCESSOR_NAME, MPI_CHAR, 0, comm);
    std::vector<std::string> hosts;
    if (rank == 0)
        for (int r = 0; r < size; ++r) {
            const char* at = all.data() + static_cast<std::size_t>(r) * MPI_MAX_PROCESSOR_NAME;
            hosts.emplace_back(at, strnlen(at, MPI_MAX_PROCESSOR_NAME));
        }
    return hosts;
}

std::string describeRealRun(const std::vector<std::string>& hosts) {
    const int n = static_cast<int>(hosts.size());
    std::string text = std::to_string(n) + (n == 1 ? " process" : " processes");
    if (n <= 1)
        text += " (the master, reducing every pair itself: no slaves)";
    else
        text += " (1 master, " + std::to_string(n - 1) + (n == 2 ? " slave)" : " slaves)");
    std::vector<std::pair<std::string, int>> counts;
    for (const std::string& h : hosts) {
        auto it = std::find_if(counts.begin(), counts.end(), [&h](const auto& p) { return p.first == h; });
        if (it == counts.end())
            counts.emplace_back(h, 1);
        else
            ++it->second;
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
