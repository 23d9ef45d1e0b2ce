// GBasis: the basis engine of one computation. It holds the growing Groebner
// basis, the elements waiting to enter it and the s-pair queue, and forms new
// pairs (newBasis). Who reduces which pair, and when, is up to a run driver.
//
// Threads: one writer (the run driver). Changes of the basis list are made
// under the lock given at construction, so that a reader holding it (a report
// written during a run) sees a whole list.
#pragma once

#include "groebner/BasisList.hpp"
#include "groebner/EngineOptions.hpp"
#include "groebner/SPairs.hpp"

#include <atomic>
#include <mutex>

namespace velmora {

class GBasis {
public:
    // Copies the input list into pending (zero polynomials are dropped) and
    // runs newBasis. `basisLock` (may be null) guards changes of basis().
    explicit GBasis(const BasisList& input, std::mutex* basisLock = nullptr, EngineOptions options = {});
    GBasis(const GBasis&) = delete;
    GBasis& operator=(const GBasis&) = delete;

    Algebra* algebra() const { return algebra_; }
    const EngineOptions& options() const { return options_; }

    // Moves every pending element into the basis, forming pairs with every
    // element already there, dropping pairs by the product criterion
    // (commutative only) and the lcm criterion.
    void newBasis();
    // No variable has a positive exponent in both leading monomials.
    bool leadsCoprime(const BasisElem& a, const BasisElem& b) const;

    const BasisList& basis() const { return basis_; }
    const SPairs& queue() const { return queue_; }
    SPairs& queue() { return queue_; }
    BasisList& pending() { return pending_; }
    // Number of pairs waiting in the queue, readable from any thread (progress displays).
    int queueCount() const { return queueCount_; }
    // Brings queueCount() up to date after the queue changed.
    void updateQueueCount() { queueCount_ = queue_.count(); }

    // The number the next element to join the basis will get.
    std::int32_t nextNumber() const { return nextNumber_; }

private:
    Algebra* algebra_;
    EngineOptions options_;
    std::mutex* basisLock_;
    BasisList pending_;
    SPairs queue_;
    BasisList basis_;
    std::atomic<int> queueCount_{0};
    std::int32_t nextNumber_ = 0;
};

} // namespace velmora
