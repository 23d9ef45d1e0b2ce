// Master: the master's rules, the same in every kind of run. Pairs go out in
// queue order to whoever is idle; results are accepted strictly in queue
// order; a result that an element which joined the basis after the pair
// went out would reduce further goes back to Waiting, as does a pair whose
// answer never comes. Pairs taken off the queue are kept, without their
// messages, until the master goes.
#pragma once

#include "groebner/GBasis.hpp"
#include "run/PairsInFlight.hpp"
#include "run/SlaveTask.hpp"
#include "text/MessageCodec.hpp"

#include <vector>

namespace velmora {

class Master {
public:
    Master(GBasis& gbasis, int slaves) : gbasis_(gbasis), inFlight_(slaves) {}
    // Releases the pairs taken off the queue.
    ~Master();
    Master(const Master&) = delete;
    Master& operator=(const Master&) = delete;

    const PairsInFlight& inFlight() const { return inFlight_; }
    PairsInFlight& inFlight() { return inFlight_; }

    // Gives the first Waiting pair in queue order to `slave` (idle), at
    // `now`; the pair is HandedOut and its stored result, if any, is the
    // holding's message. Null (and nothing changes) when no pair is Waiting.
    PairsInFlight::Holding* handOut(int slave, RunTime now);
    // The answer of `slave` to the pair it holds has arrived. A result is
    // stored in the pair (Reduced, or ReducedToZero for zero); a result that
    // an element which joined the basis since the pair went out would reduce
    // goes back to Waiting with it. An interrupted reduction sends the pair
    // back to Waiting as it went out. Returns the pair. Throws
    // "malformed message" for a result that is no message.
    SPair* resultArrived(int slave, SlaveAnswer answer);
    // `slave` is gone: the pair it held, if any, goes back to Waiting as it
    // went out, and it gets no pair from now on. Returns that pair or null.
    SPair* slaveLost(int slave);

    // The head of the queue. Precondition: the queue is not empty.
    SPair& head() const { return *gbasis_.queue().head(); }
    bool done() const { return gbasis_.queue().empty(); }
    // The head's answer is there: it can be accepted.
    bool headReady() const {
        const SPair& h = head();
        return h.state == Reduced || h.state == ReducedToZero;
    }

    // Accepts the head's result. A Reduced head's message becomes a pending
    // element (keeping the message it came in), and every Reduced pair whose
    // result's lead it divides goes back to Waiting; the element is returned
    // (newBasis has not run yet). A head reduced to zero gives null. Any other
    // state, or a Reduced head whose result is zero, breaks the run's
    // invariant: "ZERO OR REDUCED expected".
    BasisElem* acceptHead();
    // Takes a pair off the queue: the head whose result was accepted (newBasis
    // may since have put pairs of lower degree before it). Its message goes:
    // a syzygy's companions can be the largest thing a run holds.
    void retire(SPair& pair);
    // Takes every pair left off the queue (a stopped run); returns how many.
    int discardQueue();
    // Pairs taken off the queue by retire().
    int retiredCount() const { return static_cast<int>(retired_.size()); }

private:
    GBasis& gbasis_;
    PairsInFlight inFlight_;
    std::vector<SPair*> retired_;
};

// The size of the message the pair's result arrived in (its bytes' size
// unless a zero result's companions were let go).
inline int resultBytes(const SPair& pair) {
    return pair.zeroResultBytes != 0 ? pair.zeroResultBytes : messageSize(pair.bytes);
}

} // namespace velmora
