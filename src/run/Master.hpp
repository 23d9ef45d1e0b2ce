// Master: the master's rules, the same in every kind of run. Pairs go out in
// queue order to whoever is idle; results are accepted strictly in queue
// order; a new element sends every pair whose waiting result it would reduce
// back to Waiting. Pairs taken off the queue are kept until the master goes.
#pragma once

#include "groebner/GBasis.hpp"

#include <vector>

namespace velmora {

class Master {
public:
    explicit Master(GBasis& gbasis) : gbasis_(gbasis) {}
    // Releases the pairs taken off the queue.
    ~Master();
    Master(const Master&) = delete;
    Master& operator=(const Master&) = delete;

    // The first Waiting pair in queue order, now HandedOut; null if none.
    SPair* handOut() { return gbasis_.queue().nextWaiting(); }
    // The head of the queue. Precondition: the queue is not empty.
    SPair& head() const { return *gbasis_.queue().head(); }
    bool done() const { return gbasis_.queue().empty(); }

    // Accepts the head's result. A Reduced head's message becomes a pending
    // element (keeping the message it came in), and every Reduced pair whose
    // result's lead it divides goes back to Waiting; the element is returned
    // (newBasis has not run yet). A head reduced to zero gives null. Any other
    // state, or a Reduced head whose result is zero, breaks the run's
    // invariant: "ZERO OR REDUCED expected".
    BasisElem* acceptHead();
    // Takes a pair off the queue: the head whose result was accepted (newBasis
    // may since have put pairs of lower degree before it).
    void retire(SPair& pair);
    // Takes every pair left off the queue (a stopped run); returns how many.
    int discardQueue();
    // Pairs taken off the queue by retire().
    int retiredCount() const { return static_cast<int>(retired_.size()); }

private:
    GBasis& gbasis_;
    std::vector<SPair*> retired_;
};

} // namespace velmora
