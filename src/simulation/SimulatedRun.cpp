#include "simulation/SimulatedRun.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
#include "run/Master.hpp"
#include "run/SlaveTask.hpp"
#include "run/ViewNotifier.hpp"
#include "simulation/CostModel.hpp"
#include "simulation/ThreadClock.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>

namespace velmora {

namespace {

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
        : c_(c),
          gbasis_(c.gbasis()),
          record_(c.record()),
          notifier_(notifier),
          slaves_(std::max(0, c.settings().numSlaves)),
          cost_(c.settings()),
          clock_(seams.cpuClockNanos ? seams.cpuClockNanos : std::function<std::int64_t()>(threadCpuNanos)),
          slaveWork_(seams.slaveWork),
          answered_(seams.answered),
          master_(gbasis_, slaves_) {}

    void run();

private:
    RunTime lastEnd(int slave) const { return record_.lastEnd(slave); }
    void record(int slave, const RunEvent& e);
    void recordMaster(const MasterEvent& m);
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

    Computation& c_;
    GBasis& gbasis_;
    RunRecord& record_;
    ViewNotifier* notifier_;
    const int slaves_;
    const CostModel cost_;
    const std::function<std::int64_t()> clock_;
    const std::function<std::optional<SlaveAnswer>(const SPair&, const ByteForm&)> slaveWork_;
    const std::function<void(const Master&, int, const SPair&)> answered_;
    Master master_;
    RunTime now_ = 0;
};

void Pass::record(int slave, const RunEvent& e) {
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
    }
    now_ = t0;

    try {
        while (!master_.done() && !c_.stopRequested()) {
            // Hand out pairs and advance the clock until the head can be taken.
            for (;;) {
                for (int i = 0; i < slaves_ && !c_.stopRequested(); ++i) {
                    if (now_ < lastEnd(i) || !master_.inFlight().idle(i)) continue;
                    PairsInFlight::Holding* h = master_.handOut(i, now_);
                    if (h == nullptr) break;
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
                now_ = std::max(now_, m);
                if (ends) break;
            }
            if (c_.stopRequested()) break;

            // Take the head.
            SPair& head = master_.head();
            if (BasisElem* e = master_.acceptHead()) accept(*e, master_.inFlight().lastHolder(head));
            master_.retire(head);
            recordMaster({now_, gbasis_.queue().count(), QueueLength});
        }
    } catch (const Interrupted&) {
        // A stop inside a reduction: the run ends as stopped, and the pair
        // or the update under way counts for nothing.
    }
    if (!c_.stopRequested()) finishBasis();
    if (c_.stopRequested()) c_.noteStopped(master_.retiredCount(), master_.discardQueue());
}

void Pass::handOut(int slave, PairsInFlight::Holding& holding) {
    const SPair& p = *holding.pair;
    // The master sends the s-polynomial the first time, the stored result after.
    const int size = holding.message.empty() ? gbasis_.queue().writeSPoly(p, holding.message)
                                             : messageSize(holding.message);
    const RunTime start = now_;
    const RunTime received = later(start, cost_.messageTime(size));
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
    const RunTime reduced = later(received, cost_.reductionTime(after - before, answer->work));
    master_.resultArrived(slave, std::move(*answer));
    if (answered_) answered_(master_, slave, p);

    event.outcome = interrupted ? ReductionOutcome::None
                    : p.state == ReducedToZero ? ReductionOutcome::Zero
                                               : ReductionOutcome::Nonzero;
    event.start = received;
    event.end = reduced;
    event.kind = Reducing;
    event.steps = steps;
    event.bytes = 0;
    record(slave, event);
    if (interrupted) return;   // nothing to send back
    event.start = reduced;
    event.bytes = resultBytes;
    event.end = later(reduced, cost_.messageTime(event.bytes));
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
    const RunTime t = cost_.messageTime(size);
    // newBasis, next, takes e in first.
    const std::int32_t number = gbasis_.nextNumber();
    for (int k = 0; k < slaves_; ++k) {
        const RunTime from = std::max(now_, lastEnd(k));
        RunEvent update{from, later(from, t), ReceivingUpdates};
        update.first = number;
        update.bytes = size;
        record(k, update);
    }
    now_ = lastEnd(headSlave);
    gbasis_.newBasis();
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
    for (BasisElem* x : update.sent) {
        // What the slaves now hold of x.
        const int size = writeSyzPoly(*gbasis_.algebra(), x->bytes, *x->syz);
        const RunTime t = cost_.messageTime(size);
        for (int k = 0; k < slaves_; ++k) {
            const RunTime from = std::max(ready, lastEnd(k));
            RunEvent event{from, later(from, t), ReceivingUpdates};
            event.first = x->number;
            event.bytes = size;
            record(k, event);
        }
    }
    now_ = update.sent.empty() || headSlave < 0 || headSlave >= slaves_ ? ready : std::max(ready, lastEnd(headSlave));
}

} // namespace

void SimulatedRun::run(Computation& c, ViewNotifier* notifier) {
    runToTheEnd(c, notifier, [&] { Pass(c, notifier, seams_).run(); });
}

} // namespace velmora
