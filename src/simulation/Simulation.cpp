// The simulated master/slaves run of GBasis: the records it leaves, the
// queries on them, and the run itself with its cost model.
#include "groebner/GBasis.hpp"

#include "core/VelmoraError.hpp"
#include "simulation/ThreadClock.hpp"

#include <algorithm>
#include <memory>

namespace velmora {

// Reducing intervals add their length to computing time, and the three transfer kinds add to
// communication time; any other kind adds to neither. For example, {10, 25, ReceivingData} adds
// 15. The notifier is called after the lock is released.
void GBasis::record(int slave, const RunEvent& e) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slaves_[static_cast<std::size_t>(slave)].append(e);
        const std::int32_t length = e.end - e.start;
        if (e.kind == Reducing)
            computingTime_ += length;
        else if (e.kind == ReceivingData || e.kind == SendingResults || e.kind == ReceivingUpdates)
            communicationTime_ += length;
    }
    if (notifier_ != nullptr) notifier_->notifyChanged();
}

void GBasis::recordMaster(const MasterEvent& m) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        masterTimeline_.push_back(m);
    }
    if (notifier_ != nullptr) notifier_->notifyChanged();
}

// The latest end over all slave timelines, or 0 with no slaves; for example, ends of 40 and 55
// give 55.
int GBasis::wallTime() const {
    int wall = 0;
    for (const SlaveTimeline& t : slaves_) wall = std::max(wall, t.lastEnd());
    return wall;
}

// The greatest sampled queue length, or 0 when nothing was sampled.
int GBasis::maxQueueLength() const {
    int longest = 0;
    for (const MasterEvent& m : masterTimeline_)
        if (m.kind == QueueLength) longest = std::max(longest, static_cast<int>(m.queueLength));
    return longest;
}

void GBasis::setNow(int t) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = t;
}

// Clearing the vector means that a later call on the same vector, as in the error path, frees
// nothing twice.
void GBasis::freePairs(std::vector<SPair*>& pairs) {
    for (SPair* p : pairs) queue_.freePair(p);
    pairs.clear();
}

void GBasis::discardQueue() {
    while (!queue_.empty()) {
        SPair* p = queue_.head();
        queue_.pop(p);
        queue_.freePair(p);
    }
    queueCount_ = 0;
}

// A second call reruns nothing and only reports the wall time already recorded.
int GBasis::simulate() {
    if (simulated_) return wallTime();
    simulated_ = true;

    // The settings are read once: a change during the run shows only in later runs.
    const int n = std::max(0, numSlaves.load());
    const double spb = secondsPerByte.load();
    const double lat = latency;
    // Byte counts above INT32_MAX are clamped before the int conversion that messageCost takes.
    auto cost = [spb, lat](std::int64_t bytes) {
        return messageCost(static_cast<int>(std::min<std::int64_t>(bytes, INT32_MAX)), spb, lat);
    };
    const std::function<std::int64_t()> clock =
        hooks.cpuClockNanos ? hooks.cpuClockNanos : std::function<std::int64_t()>(threadCpuNanos);

    // Taken pairs are kept here and freed only after the loop, on both the normal and the error
    // path.
    std::vector<SPair*> done;
    try {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            spairsReduced_ = 0;
            reductionsMade_ = 0;
        }

        // Initial broadcast of the basis to every slave; not counted as
        // communication and not notified.
        std::int64_t broadcast = 0;
        {
            ByteForm buffer;
            for (const BasisElem* e : basis_.elems()) broadcast += algebra_->writeSyzPoly(buffer, *e->syz);
        }
        const int t0 = cost(broadcast);
        std::vector<SlaveTimeline> timelines(static_cast<std::size_t>(n));
        // Each timeline starts as [0, t0], so lastEnd is t0 and no slave is handed a pair before
        // the broadcast ends.
        for (SlaveTimeline& t : timelines) t.append({0, t0, ReceivingUpdates});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slaves_.swap(timelines);
            runSlaves_ = n;
            now_ = t0;
        }

        while (!queue_.empty() && !stopRequested_) {
            // Hand out pairs and advance the clock until the head can be taken.
            for (;;) {
                for (int i = 0; i < n && !stopRequested_; ++i) {
                    // A slave whose timeline ends after now is still busy.
                    if (now_ < lastEnd(i)) continue;
                    SPair* p = queue_.nextWaiting();
                    // With no waiting pair left, nothing more can be handed out this round.
                    if (p == nullptr) break;
                    handOut(i, *p, cost, clock);
                }
                if (stopRequested_) break;
                // The earliest time at which some slave is idle.
                int m = n > 0 ? lastEnd(0) : now_;
                for (int i = 1; i < n; ++i) m = std::min(m, lastEnd(i));
                const SPair* h = queue_.head();
                const bool headSlaveKnown = h->slave >= 0 && h->slave < n;
                // The loop stops when the clock already stands at the earliest idle time, when the
                // head has no known slave, or when the head's slave is done by then. For example,
                // with now 10, ends 12 and 30, and the head on the slave ending at 30: m is 12,
                // the clock moves to 12, and another round hands out work.
                const bool ends = now_ >= m || !headSlaveKnown || m >= lastEnd(h->slave);
                setNow(std::max(now_, m));
                if (ends) break;
            }
            if (stopRequested_) break;

            // Take the head.
            SPair* p = queue_.head();
            // A Reduced head joins the basis, and a ReducedToZero head is just dropped; any other
            // state fails the run.
            if (p->state == Reduced)
                acceptResult(*p, n, cost);
            else if (p->state != ReducedToZero)
                fail("ZERO OR REDUCED expected");
            queue_.pop(p);
            done.push_back(p);
            queueCount_ = queue_.count();
            recordMaster({now_, queue_.count(), QueueLength});
        }

        freePairs(done);
        if (stopRequested_) discardQueue();
    } catch (...) {
        freePairs(done);
        finished_ = true;
        if (notifier_ != nullptr) notifier_->notifyFinished();
        throw;
    }
    finished_ = true;
    if (notifier_ != nullptr) notifier_->notifyFinished();
    return wallTime();
}

// A pair with no bytes gets its s-polynomial written and freed at once. A pair that went out
// before reuses its bytes. The three intervals follow each other: with now 100, c1 5, d 12 and c2
// 3, they are 100–105, 105–117 and 117–120.
void GBasis::handOut(int slave, SPair& p, const std::function<int(std::int64_t)>& cost,
                     const std::function<std::int64_t()>& clock) {
    int size;
    if (p.bytes.empty()) {
        std::unique_ptr<SyzPoly, std::function<void(SyzPoly*)>> s(
            queue_.makeSPoly(p), [this](SyzPoly* x) { algebra_->freeSyzPoly(x); });
        size = algebra_->writeSyzPoly(p.bytes, *s);
    } else {
        size = Algebra::messageSize(p.bytes);
    }
    const int start = now_;
    const int c1 = cost(size);
    record(slave, {start, start + c1, ReceivingData});
    // Set before the work so that simulate can see which slave holds the head.
    p.slave = slave;

    const std::int64_t before = clock();
    if (hooks.slaveWork)
        hooks.slaveWork(p);
    else
        reducePair(p);
    const std::int64_t after = clock();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++spairsReduced_;
    }
    // Nanoseconds are truncated to whole milliseconds, so a reduction under 1 ms costs 0.
    const int d = static_cast<int>((after - before) / 1000000);

    record(slave, {start + c1, start + c1 + d, Reducing});
    const int c2 = cost(Algebra::messageSize(p.bytes));
    record(slave, {start + c1 + d, start + c1 + d + c2, SendingResults});
}

// Any other Reduced pair whose result lead the new lead divides goes back to Waiting and is handed
// out again. The update costs t on every slave, starting at the later of now and its end. For
// example, with now 50, an end of 47 and t of 4, the update takes 50–54.
void GBasis::acceptResult(SPair& p, int n, const std::function<int(std::int64_t)>& cost) {
    SyzPoly* r = algebra_->readSyzPoly(p.bytes);
    if (r->poly->isZero()) {
        // A Reduced pair must carry a non-zero result: the run's invariant is broken.
        algebra_->freeSyzPoly(r);
        fail("ZERO OR REDUCED expected");
    }
    const Ring& ring = algebra_->ring();
    const Monom* lead = r->poly->first->monom;
    for (SPair* x : queue_.pairs())
        if (x->state == Reduced && x->resultLead != nullptr && ring.divides(lead, x->resultLead))
            x->state = Waiting;

    auto* e = new BasisElem;
    e->syz = r;
    e->bytes = std::move(p.bytes);
    p.bytes.clear();

    const int t = cost(Algebra::messageSize(e->bytes));
    pending_.add(e);
    for (int k = 0; k < n; ++k) {
        const int from = std::max(now_, lastEnd(k));
        record(k, {from, from + t, ReceivingUpdates});
    }
    // The clock moves past the update on the slave that produced the result.
    setNow(lastEnd(p.slave));
    newBasis();
}

// The bytes are swapped out so that their memory is released. The old result lead is freed before
// it is replaced. The unique_ptr frees the polynomial on every exit, including a throw from
// topReduce. The new lead is copied, so it outlives the polynomial.
void GBasis::reducePair(SPair& pair) {
    SyzPoly* poly = algebra_->readSyzPoly(pair.bytes);
    ByteForm().swap(pair.bytes);
    Ring& ring = algebra_->ring();
    if (pair.resultLead != nullptr) {
        ring.freeMonom(pair.resultLead);
        pair.resultLead = nullptr;
    }
    std::unique_ptr<SyzPoly, std::function<void(SyzPoly*)>> p(
        poly, [this](SyzPoly* x) { algebra_->freeSyzPoly(x); });

    const int steps = basis_.topReduce(*p);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reductionsMade_ += steps;
    }
    algebra_->writeSyzPoly(pair.bytes, *p);
    if (p->poly->isZero()) {
        pair.state = ReducedToZero;
    } else {
        pair.state = Reduced;
        pair.resultLead = ring.copyMonom(p->poly->first->monom);
    }
}

} // namespace velmora
