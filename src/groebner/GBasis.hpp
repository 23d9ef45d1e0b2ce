// GBasis: the basis engine of one computation. It holds the growing Groebner
// basis, the elements waiting to enter it and the s-pair queue, and forms new
// pairs (newBasis). Who reduces which pair, and when, is up to a run driver.
//
// Threads: one writer (the run driver). Changes of the basis list are made
// under the lock given at construction, so that a reader holding it (a report
// written during a run) sees a whole list.
#pragma once

#include "core/StopRequest.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/EngineOptions.hpp"
#include "groebner/SPairs.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora {

// What one newBasis (or finish) did beyond adding elements: with
// Interreduce, the master's reductions (steps and work, counted as the
// reducers count them) and the elements whose polynomials the slaves must
// receive again — the new ones and those whose terms changed, in basis order
// (the driver writes their messages).
struct BasisUpdate {
    std::vector<BasisElem*> sent;
    int steps = 0;
    std::int64_t work = 0;
};

class GBasis {
public:
    // When the setup (newBasis over the inputs) runs: in the constructor, or
    // at setUp(), on the thread that will do the run (a window must not wait
    // for a setup that can take minutes, and must be able to stop it).
    enum class SetUp { Now, Later };
    // Copies the input list into pending (zero polynomials are dropped) and
    // runs newBasis, now or later. `basisLock` (may be null) guards changes
    // of basis(). With Syzygies each element gets one companion per
    // remaining input; with Sugar its sugar is its degree. `stop` (may be
    // null; not owned) is polled from the setup on, as setStop says.
    explicit GBasis(const BasisList& input, std::mutex* basisLock = nullptr, EngineOptions options = {},
                    StopRequest* stop = nullptr, SetUp when = SetUp::Now);
    // The setup left for later; nothing when it has run.
    void setUp();
    // Frees the elements that left the basis (Interreduce).
    ~GBasis();
    GBasis(const GBasis&) = delete;
    GBasis& operator=(const GBasis&) = delete;

    Algebra* algebra() const { return algebra_; }
    const EngineOptions& options() const { return options_; }

    // Moves every pending element into the basis, forming pairs with every
    // element already there, dropping pairs by the product criterion
    // (commutative only) and the lcm criterion, or by the Gebauer-Moeller
    // criteria. With Interreduce the element is first reduced and made monic
    // (and dropped if that leaves zero). Under GLEX and DEGREVLEX it is
    // reduced completely, elements whose leads it divides leave the basis
    // with their Waiting pairs and come back through pending, reduced, and
    // the others' tails are reduced by it: the basis is reduced at every
    // moment. Under the other orders a tail reduced by a basis that is not
    // yet a Groebner basis can grow without bound in degree, and elements
    // that leave at once can come back one degree lower again and again:
    // there only the lead is reduced, and finish() does the rest.
    // A stop ends it early: the element under way and those not reached
    // stay in pending, the basis stays whole (every element paired).
    BasisUpdate newBasis();
    // The end of a run whose queue is empty, under the orders where
    // newBasis reduced leads only (with Interreduce): elements whose leads
    // another element's lead divides leave, and every other element's tail
    // is reduced completely by the basis, then a Groebner basis, so that
    // the result is the reduced basis whatever the order of the steps.
    // Smaller leads go first, so that each element is reduced by elements
    // already reduced. Nothing to do otherwise, and the second time.
    BasisUpdate finish();
    // Whether a stop ended the setup, a newBasis or finish early; from then
    // on neither does anything.
    bool interrupted() const { return interrupted_; }
    // Reduces p completely by the basis: every term, not only the leading
    // one (from its second term on when `keepLead`). Follows p's sugar in
    // `sugar` when the queue tracks sugar. Returns the steps; adds the work.
    // Throws Interrupted on a stop (p is then equal to what it was modulo
    // the basis).
    int reduceCompletely(SyzPoly& p, bool keepLead, std::int64_t& sugar, std::int64_t* work);
    // The stop that every reduction of this basis polls (the slaves' through
    // basis(), the master's in newBasis and finish), and the setup and
    // newBasis between elements; null for none. Not owned.
    void setStop(StopRequest* stop) {
        stop_ = stop;
        basis_.setStop(stop);
    }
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
    // One element out of pending into the basis (newBasis's loop body).
    // False when a stop left q unused (the caller keeps it); a stop after q
    // joined the basis leaves the rest of the step undone.
    bool take(BasisElem* q, BasisUpdate& update, std::vector<BasisElem*>& changed);
    // Reduces p by the basis: its lead only, or every term (`whole`).
    int reduce(SyzPoly& p, bool whole, bool keepLead, std::int64_t& sugar, std::int64_t* work);
    // Brings the master's lookup in line with the basis.
    void syncLookup();
    // The request of a reduce, sugar followed when the queue tracks it.
    ReduceRequest request(bool whole, bool keepLead, std::int64_t& sugar, std::int64_t* work) const;
    // Counts `work` done since the last poll and polls the stop once
    // enough has gathered; true from the first stop on.
    bool stopAfter(std::int64_t work);
    // The basis elements the classic criteria pair a new element with: of
    // elements with equal leads only the first (the lcm criterion drops the
    // pairs of the others), so that many equal inputs do not make the setup
    // quadratic.
    const std::vector<BasisElem*>& distinctLeads();
    // The new element's pairs, filtered by the chosen criteria, into the queue.
    // Returns the work done, roughly (elements and pairs looked at).
    std::int64_t installPairs(BasisElem* q);
    // A pair with the new element before it is made: the lcm is lcms[at ..].
    struct Candidate {
        BasisElem* second;
        std::size_t at;
        std::uint64_t mask;
        std::int64_t degree;
        bool kept;
        bool coprime; // leads coprime, and the variables commute
    };
    // Mark the candidates to keep, given in queue order (`order`): by the
    // lcm criterion among the new pairs, or by the Gebauer-Moeller rules
    // M, F and the product criterion.
    void keepByLcm(const std::vector<std::int32_t>& lcms, std::vector<Candidate>& candidates,
                   const std::vector<std::size_t>& order) const;
    void keepGebauerMoeller(const std::vector<std::int32_t>& lcms, std::vector<Candidate>& candidates,
                            const std::vector<std::size_t>& order) const;
    void dropOldPairs(const BasisElem* q);
    // Takes e out of the basis for good: its Waiting pairs are dropped, the
    // others (held or answered by a slave) stay with the master.
    void retire(BasisElem* e);
    void addToBasis(BasisElem* q);
    // e's polynomial becomes `reduced` (same lead), which the basis takes.
    void replace(BasisElem* e, SyzPoly* reduced);
    void makeMonic(SyzPoly& p);

    Algebra* algebra_;
    EngineOptions options_;
    std::mutex* basisLock_;
    BasisList pending_;
    SPairs queue_;
    BasisList basis_;
    std::atomic<int> queueCount_{0};
    std::int32_t nextNumber_ = 0;
    // Elements that left the basis; pairs still queued may refer to them.
    std::vector<BasisElem*> retired_;
    // The master's own reducer and lookup (Interreduce).
    std::unique_ptr<Reducer> reducer_;
    DivisorLookup lookup_;
    // Interreduce under an order that is not graded: tails wait for finish().
    bool tailsAtEnd_ = false;
    bool finished_ = false;
    StopRequest* stop_ = nullptr;
    std::int64_t sinceStopCheck_ = 0;
    bool interrupted_ = false;
    bool setUpLater_ = false;
    // distinctLeads(): the elements, their leads' exponents one after the
    // other and a hash of the leads; rebuilt when an element leaves the basis.
    std::vector<BasisElem*> distinct_;
    std::vector<std::int32_t> distinctExps_;
    // The places of the leads in distinctExps_, hashed by their exponents.
    struct LeadAt {
        const std::vector<std::int32_t>* exps;
        std::size_t width;
        const std::int32_t* at(std::size_t k) const { return exps->data() + k * width; }
        std::size_t operator()(std::size_t k) const {
            return std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(at(k)), width * sizeof(std::int32_t)));
        }
        bool operator()(std::size_t a, std::size_t b) const { return std::equal(at(a), at(a) + width, at(b)); }
    };
    std::unordered_set<std::size_t, LeadAt, LeadAt> distinctKeys_;
    std::size_t distinctSeen_ = 0;
};

} // namespace velmora
