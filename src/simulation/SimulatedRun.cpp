#include "simulation/SimulatedRun.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
#include "run/Master.hpp"
#include "run/SlaveTask.hpp"
#include "run/ViewNotifier.hpp"
#include "simulation/CostModel.hpp"
#include "simulation/SharedCores.hpp"
#include "simulation/ThreadClock.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Units of the master's counted work, weighed so that at the default 15 ns
// per unit a counted master costs about what a measured one does (katsura6,
// katsura7 and cyclic6 with one slave, on the machine the engine is developed
// on): picking a pair and starting its message, then a unit per four words
// of it; per word of a result read and per pair looked at for going back to
// Waiting, two; per exponent of the lcms formed and per pair installed, three.
constexpr std::int64_t kHandOutUnits = 100;
constexpr std::int64_t kWordsPerHandOutUnit = 4;
constexpr std::int64_t kTakeInUnitsPerWord = 2;
constexpr std::int64_t kUpdateUnitsPerWord = 3;

RunTime later(RunTime t, RunTime d) {
    RunTime sum;
    if (__builtin_add_overflow(t, d, &sum)) fail("simulated time overflow");
    return sum;
}

// One pass of the simulation: the virtual clock, the master's rules and the
// records, for the run's fixed settings.
class Pass {
public:
    Pass(Computation& c, ViewNotifier* notifier, const SimulatedRun::Seams& seams)
        : c_(c), gbasis_(c.gbasis()), record_(c.record()), notifier_(notifier),
          slaves_(std::max(0, c.settings().numSlaves)), takeInFirst_(c.settings().takeInFirst), cost_(c.settings()),
          clock_(seams.cpuClockNanos ? seams.cpuClockNanos : std::function<std::int64_t()>(threadCpuNanos)),
          slaveWork_(seams.slaveWork), answered_(seams.answered), master_(gbasis_, slaves_),
          pending_(static_cast<std::size_t>(slaves_)) {
        if (c.settings().cores > 0 && c.settings().cores < slaves_ + 1)
            shared_.emplace(c.settings().cores, slaves_ + 1);
    }

    void run();

private:
    // Where the slave's timeline ends, with what is not yet recorded.
    RunTime lastEnd(int slave) const;
    void record(int slave, const RunEvent& e);
    void commit(int slave, const RunEvent& e);
    // The master's clock moves on to t; with shared cores, what can no
    // longer change is recorded.
    void moveTo(RunTime t);
    // Records the slave's events held back, in order.
    void flush(int slave);
    void recordMaster(const MasterEvent& m);
    // The master's own work: `work(e)` does it and returns the units of
    // counted work it handled, or nothing when it came to nothing. With the
    // master charged, the work's cost is an interval [now, now + cost) on the
    // master's lane (e gives its arguments) and the master's clock moves to
    // its end; free, the work is just done.
    template <class Work>
    void masterWork(RunEvent e, Work work);
    // The pair's s-polynomial for its first hand-out: loaded straight into
    // the slaves' reducer (they share the master's basis) when it can be,
    // its message's size in loaded_; else written into `message`. The
    // message sent is the same either way: only its words are not made.
    void formSPoly(const SPair& pair, ByteForm& message);
    // One hand-out: the pair's message to the slave, its reduction, the result back.
    void handOut(int slave, PairsInFlight::Holding& holding);
    // The new element e, accepted from the head, goes to every slave; then
    // the basis takes it in.
    void accept(const BasisElem& e, int headSlave);
    // With Interreduce the master first reduces (charged like a slave's
    // reduction, on the master's clock), then sends every element that is
    // new or changed.
    void acceptReducing(int headSlave);
    // The master's last reductions, once the queue is empty (the tails it
    // left for the end under some orders), charged and sent the same way.
    void finishBasis();
    void charge(const BasisUpdate& update, std::int64_t before, std::int64_t after, int headSlave);
    // When work of `cost` that `self` (a slave, or -1 for the master) starts
    // at `start` ends. With fewer cores than processes, the processes that
    // work share them fairly, and the work may slow reductions placed
    // before it: their events held back move.
    RunTime finish(int self, RunTime start, RunTime cost);

    Computation& c_;
    GBasis& gbasis_;
    RunRecord& record_;
    ViewNotifier* notifier_;
    const int slaves_;
    const bool takeInFirst_;
    const CostModel cost_;
    const std::function<std::int64_t()> clock_;
    const std::function<std::optional<SlaveAnswer>(const SPair&, const ByteForm&)> slaveWork_;
    const std::function<void(const Master&, int, const SPair&)> answered_;
    Master master_;
    RunTime now_ = 0;
    // The cores shared (process 0 the master, k + 1 slave k); none when
    // every process has its own.
    std::optional<SharedCores> shared_;
    // With shared cores, each slave's events from its reduction on, held
    // back while other work may still slow that reduction.
    std::vector<std::vector<RunEvent>> pending_;
    // The size of the s-polynomial message loaded for the hand-out under
    // way (its reduction comes next); 0 when none is.
    int loaded_ = 0;
};

RunTime Pass::finish(int self, RunTime start, RunTime cost) {
    if (!shared_) return later(start, cost);
    shared_->place(self + 1, start, cost);
    // The reductions under way beside it may now end later, and what
    // follows them on their timelines with them.
    for (int k = 0; k < slaves_; ++k) {
        auto& held = pending_[static_cast<std::size_t>(k)];
        if (k == self || held.empty()) continue;
        held.front().end = shared_->end(k + 1);
        for (std::size_t j = 1; j < held.size(); ++j) {
            const RunTime shift = held[j - 1].end - held[j].start;
            if (shift <= 0) break;
            held[j].start += shift;
            held[j].end += shift;
        }
    }
    return shared_->end(self + 1);
}

RunTime Pass::lastEnd(int slave) const {
    const auto& held = pending_[static_cast<std::size_t>(slave)];
    return held.empty() ? record_.lastEnd(slave) : held.back().end;
}

void Pass::moveTo(RunTime t) {
    now_ = t;
    if (!shared_) return;
    shared_->settle(t);
    for (int k = 0; k < slaves_; ++k)
        if (!shared_->working(k + 1)) flush(k);
}

void Pass::flush(int slave) {
    auto& held = pending_[static_cast<std::size_t>(slave)];
    std::vector<RunEvent> events;
    events.swap(held);
    for (const RunEvent& e : events) commit(slave, e);
}

void Pass::record(int slave, const RunEvent& e) {
    if (shared_) {
        auto& held = pending_[static_cast<std::size_t>(slave)];
        // A pair handed out: the slave's earlier work is over.
        if (e.kind == ReceivingData) flush(slave);
        if (e.kind == Reducing || !held.empty()) {
            held.push_back(e);
            return;
        }
    }
    commit(slave, e);
}

void Pass::commit(int slave, const RunEvent& e) {
    {
        std::lock_guard<std::mutex> lock(c_.mutex());
        record_.record(slave, e);
    }
    if (notifier_ != nullptr) notifier_->notifyChanged();
}

void Pass::recordMaster(const MasterEvent& m) {
    {
        std::lock_guard<std::mutex> lock(c_.mutex());
        record_.recordMaster(m);
    }
    if (notifier_ != nullptr) notifier_->notifyChanged();
}

template <class Work>
void Pass::masterWork(RunEvent e, Work work) {
    if (!cost_.chargesMaster()) {
        work(e);
        return;
    }
    const std::int64_t before = cost_.measuresMaster() ? clock_() : 0;
    const std::optional<std::int64_t> units = work(e);
    const std::int64_t after = cost_.measuresMaster() ? clock_() : 0;
    if (!units) return;
    e.kind = MasterWork;
    e.start = now_;
    e.end = finish(-1, now_, cost_.masterTime(after - before, *units));
    {
        std::lock_guard<std::mutex> lock(c_.mutex());
        record_.recordMasterWork(e);
    }
    if (notifier_ != nullptr) notifier_->notifyChanged();
    moveTo(e.end);
}

void Pass::run() {
    // Initial broadcast of the basis to every slave; not counted as
    // communication and not notified.
    std::int64_t broadcast = 0;
    {
        ByteForm buffer;
        for (const BasisElem* e : gbasis_.basis().elems())
            broadcast += writeSyzPoly(*gbasis_.algebra(), buffer, *e->syz);
    }
    const RunTime t0 = cost_.messageTime(broadcast);
    {
        std::lock_guard<std::mutex> lock(c_.mutex());
        record_.start(slaves_, t0, c_.settings().timeUnit, broadcast);
        record_.setMasterCharged(cost_.chargesMaster());
    }
    moveTo(t0);

    try {
        while (!master_.done() && !c_.stopRequested()) {
            // Hand out pairs and advance the clock until the head can be taken.
            for (;;) {
                if (takeInFirst_ && master_.headReady()) {
                    const int holder = master_.inFlight().lastHolder(master_.head());
                    if (holder < 0 || holder >= slaves_ || lastEnd(holder) <= now_) break;
                }
                for (int i = 0; i < slaves_ && !c_.stopRequested(); ++i) {
                    if (now_ < lastEnd(i) || !master_.inFlight().idle(i)) continue;
                    // The master picks the pair and writes its message: the
                    // s-polynomial the first time, the stored result after.
                    PairsInFlight::Holding* h = nullptr;
                    masterWork(RunEvent{0, 0, MasterWork}, [&](RunEvent& e) -> std::optional<std::int64_t> {
                        h = master_.handOut(i, now_);
                        if (h == nullptr) return std::nullopt;
                        if (h->message.empty()) formSPoly(*h->pair, h->message);
                        e.first = h->pair->first->number;
                        e.second = h->pair->second->number;
                        e.bytes = loaded_ != 0 ? loaded_ : messageSize(h->message);
                        // The words the message has, written or not.
                        return kHandOutUnits + static_cast<std::int64_t>(e.bytes / 4) / kWordsPerHandOutUnit;
                    });
                    if (h == nullptr) break;
                    h->since = now_;
                    handOut(i, *h);
                }
                if (c_.stopRequested()) break;
                // The earliest time at which some slave is idle (slaves that are
                // gone never are).
                const PairsInFlight& inFlight = master_.inFlight();
                RunTime m = now_;
                bool any = false;
                for (int i = 0; i < slaves_; ++i) {
                    if (inFlight.lost(i)) continue;
                    m = any ? std::min(m, lastEnd(i)) : lastEnd(i);
                    any = true;
                }
                const int headSlave = inFlight.lastHolder(master_.head());
                const bool headSlaveKnown = headSlave >= 0 && headSlave < slaves_;
                // A head whose pair went back to Waiting goes out again first.
                const bool headDue = master_.headReady() || inFlight.working() == 0;
                const bool ends = headDue && (now_ >= m || !headSlaveKnown || m >= lastEnd(headSlave));
                moveTo(std::max(now_, m));
                if (ends) break;
            }
            if (c_.stopRequested()) break;

            // Take the head.
            SPair& head = master_.head();
            BasisElem* accepted = nullptr;
            masterWork(RunEvent{0, 0, MasterWork}, [&](RunEvent& e) -> std::optional<std::int64_t> {
                const std::int64_t words = static_cast<std::int64_t>(head.bytes.size());
                e.first = head.first->number;
                e.second = head.second->number;
                e.bytes = resultBytes(head);
                accepted = master_.acceptHead();
                e.outcome = accepted != nullptr ? ReductionOutcome::Nonzero : ReductionOutcome::Zero;
                // The result read, and every pair looked at for going back to Waiting.
                return 1 + (accepted != nullptr ? kTakeInUnitsPerWord * (words + gbasis_.queue().count()) : 0);
            });
            if (accepted != nullptr) accept(*accepted, master_.inFlight().lastHolder(head));
            master_.retire(head);
            recordMaster({now_, gbasis_.queue().count(), QueueLength});
        }
    } catch (const Interrupted&) {
        // A stop inside a reduction: the run ends as stopped, and the pair
        // or the update under way counts for nothing.
    }
    if (!c_.stopRequested()) finishBasis();
    for (int k = 0; k < slaves_; ++k) flush(k);
    if (c_.stopRequested()) c_.noteStopped(master_.retiredCount(), master_.discardQueue(), gbasis_.interrupted());
}

void Pass::formSPoly(const SPair& pair, ByteForm& message) {
    // A test's slaves read the message itself.
    loaded_ = slaveWork_ ? 0 : loadSPoly(gbasis_.basis(), pair);
    if (loaded_ == 0) gbasis_.queue().writeSPoly(pair, message);
}

void Pass::handOut(int slave, PairsInFlight::Holding& holding) {
    const SPair& p = *holding.pair;
    // The master sends the s-polynomial the first time, the stored result after.
    if (loaded_ == 0 && holding.message.empty()) formSPoly(p, holding.message);
    const int loaded = std::exchange(loaded_, 0);
    const int size = loaded != 0 ? loaded : messageSize(holding.message);
    // A slave that waits acts on the pair only once it is awake.
    const RunTime start = later(now_, cost_.handOffTime());
    const RunTime received = later(start, cost_.messageTime(ReceivingData, size));
    RunEvent event{start, received, ReceivingData};
    event.first = p.first->number;
    event.second = p.second->number;
    event.bytes = size;
    record(slave, event);

    // A counted run reads no clock: nothing of the machine enters it.
    const std::int64_t before = cost_.counted() ? 0 : clock_();
    std::optional<SlaveAnswer> answer;
    if (slaveWork_) {
        answer = slaveWork_(p, holding.message);
    } else if (loaded != 0) {
        answer = reduceLoadedSPoly(gbasis_.basis(), p);
    } else {
        const MessageView message(holding.message, gbasis_.algebra()->ring().numVars());
        answer = reducePair(gbasis_.basis(), p, &message);
    }
    const std::int64_t after = cost_.counted() ? 0 : clock_();
    if (!answer) {
        // No answer will come: the slave is gone, its pair goes out again.
        master_.slaveLost(slave);
        if (answered_) answered_(master_, slave, p);
        return;
    }
    const int steps = answer->steps;
    const bool interrupted = answer->interrupted;
    const int resultBytes = messageSize(answer->message);
    if (!interrupted) {
        std::lock_guard<std::mutex> lock(c_.mutex());
        record_.countPair(steps);
    }
    const RunTime reduced = finish(slave, received, cost_.reductionTime(after - before, answer->work));
    master_.resultArrived(slave, std::move(*answer));
    if (answered_) answered_(master_, slave, p);

    event.outcome = interrupted                ? ReductionOutcome::None
                    : p.state == ReducedToZero ? ReductionOutcome::Zero
                                               : ReductionOutcome::Nonzero;
    event.start = received;
    event.end = reduced;
    event.kind = Reducing;
    event.steps = steps;
    event.bytes = 0;
    record(slave, event);
    if (interrupted) return; // nothing to send back
    event.start = reduced;
    event.bytes = resultBytes;
    event.end = later(reduced, cost_.messageTime(SendingResults, event.bytes));
    event.kind = SendingResults;
    event.steps = 0;
    record(slave, event);
}

void Pass::accept(const BasisElem& e, int headSlave) {
    if (gbasis_.options().interreduce) {
        acceptReducing(headSlave);
        return;
    }
    const int size = messageSize(e.bytes);
    const RunTime t = cost_.messageTime(ReceivingUpdates, size);
    // newBasis, next, takes e in first.
    const std::int32_t number = gbasis_.nextNumber();
    for (int k = 0; k < slaves_; ++k) {
        if (master_.inFlight().lost(k)) continue;
        const RunTime from = std::max(now_, lastEnd(k));
        RunEvent update{from, later(from, t), ReceivingUpdates};
        update.first = number;
        update.bytes = size;
        record(k, update);
    }
    const RunTime sent = lastEnd(headSlave);
    // The master forms the new element's pairs while the updates travel.
    RunEvent forming{0, 0, MasterWork};
    forming.first = number;
    forming.bytes = size;
    masterWork(forming, [&](RunEvent&) -> std::optional<std::int64_t> {
        const int elements = gbasis_.basis().size();
        const int before = gbasis_.queue().count();
        gbasis_.newBasis();
        // One lcm and its criteria per element, one insertion per new pair.
        return kUpdateUnitsPerWord * (static_cast<std::int64_t>(elements) * (gbasis_.algebra()->ring().numVars() + 1) +
                                      std::max(0, gbasis_.queue().count() - before));
    });
    moveTo(std::max(now_, sent));
}

void Pass::acceptReducing(int headSlave) {
    const std::int64_t before = cost_.counted() ? 0 : clock_();
    const BasisUpdate update = gbasis_.newBasis();
    const std::int64_t after = cost_.counted() ? 0 : clock_();
    charge(update, before, after, headSlave);
}

void Pass::finishBasis() {
    const std::int64_t before = cost_.counted() ? 0 : clock_();
    const BasisUpdate update = gbasis_.finish();
    const std::int64_t after = cost_.counted() ? 0 : clock_();
    // Nothing left to do (the graded orders, or no tail reducible): the record stays as it is.
    if (update.sent.empty()) return;
    charge(update, before, after, -1);
}

void Pass::charge(const BasisUpdate& update, std::int64_t before, std::int64_t after, int headSlave) {
    const RunTime ready = later(now_, cost_.reductionTime(after - before, update.work));
    if (cost_.chargesMaster()) {
        // The master's reductions, charged as they always are, on its lane.
        RunEvent reducing{now_, ready, MasterWork};
        reducing.first = update.sent.empty() ? -1 : update.sent.front()->number;
        std::lock_guard<std::mutex> lock(c_.mutex());
        record_.recordMasterWork(reducing);
    }
    for (BasisElem* x : update.sent) {
        // What the slaves now hold of x.
        const int size = writeSyzPoly(*gbasis_.algebra(), x->bytes, *x->syz);
        const RunTime t = cost_.messageTime(ReceivingUpdates, size);
        for (int k = 0; k < slaves_; ++k) {
            if (master_.inFlight().lost(k)) continue;
            const RunTime from = std::max(ready, lastEnd(k));
            RunEvent event{from, later(from, t), ReceivingUpdates};
            event.first = x->number;
            event.bytes = size;
            record(k, event);
        }
    }
    moveTo(update.sent.empty() || headSlave < 0 || headSlave >= slaves_ ? ready : std::max(ready, lastEnd(headSlave)));
}

} // namespace

void SimulatedRun::run(Computation& c, ViewNotifier* notifier) {
    runToTheEnd(c, notifier, [&] { Pass(c, notifier, seams_).run(); });
}

} // namespace velmora
