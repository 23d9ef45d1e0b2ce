#include "groebner/GBasis.hpp"

#include "core/Assert.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace velmora {

namespace {

// The total degree of a polynomial: the largest degree of its terms.
std::int64_t polyDegree(const Ring& ring, const Poly& p) {
    std::int64_t d = 0;
    for (const Term* t = p.first; t != nullptr; t = t->next) d = std::max(d, ring.degree(t->monom));
    return d;
}

// Whether lcm(LM(a), LM(b)) equals `l`.
bool lcmEquals(const Ring& ring, const Monom* a, const Monom* b, const Monom* l) {
    for (int i = 0; i < ring.numVars(); ++i)
        if (std::max(a->exps[i], b->exps[i]) != l->exps[i]) return false;
    return true;
}

} // namespace

GBasis::GBasis(const BasisList& input, std::mutex* basisLock, EngineOptions options, StopRequest* stop, SetUp when)
    : algebra_(input.algebra()), options_(options), basisLock_(basisLock), pending_(input.algebra()),
      queue_(input.algebra()), basis_(input.algebra()), reducer_(makeDefaultReducer(*input.algebra())),
      lookup_(input.algebra()->ring()), stop_(stop),
      distinctKeys_(0, LeadAt{&distinctExps_, static_cast<std::size_t>(input.algebra()->ring().numVars())},
                    LeadAt{&distinctExps_, static_cast<std::size_t>(input.algebra()->ring().numVars())}) {
    basis_.setStop(stop);
    queue_.trackSugar(options_.sugar, true);
    const int order = algebra_->ring().orderKind();
    tailsAtEnd_ = options_.interreduce && order != OrderGlex && order != OrderDegRevLex;
    // A zero polynomial adds nothing to the ideal, and every element of the
    // basis must have a leading term: zeros are left out.
    std::vector<const BasisElem*> inputs;
    for (const BasisElem* src : input.elems())
        if (!src->syz->poly->isZero()) inputs.push_back(src);
    const int count = static_cast<int>(inputs.size());
    Ring& ring = algebra_->ring();
    for (int i = 0; i < count; ++i) {
        const BasisElem* src = inputs[static_cast<std::size_t>(i)];
        auto* e = new BasisElem;
        if (options_.syzygies) {
            // Input i is 1 times input i.
            e->syz = algebra_->newSyzPoly(algebra_->copyPoly(*src->syz->poly), count);
            for (int k = 0; k < count; ++k) e->syz->comps[k] = algebra_->newPoly();
            Monom* one = ring.newMonom();
            std::fill(one->exps, one->exps + ring.numVars(), 0);
            algebra_->insertTerm(algebra_->newTerm(algebra_->field().newCoeff(1), one), *e->syz->comps[i]);
        } else {
            e->syz = algebra_->copySyzPoly(*src->syz);
        }
        e->sugar = polyDegree(ring, *e->syz->poly);
        pending_.add(e);
    }
    setUpLater_ = true;
    if (when == SetUp::Now) setUp();
}

void GBasis::setUp() {
    if (!setUpLater_) return;
    setUpLater_ = false;
    newBasis();
}

GBasis::~GBasis() {
    for (BasisElem* e : retired_) {
        algebra_->freeSyzPoly(e->syz);
        delete e;
    }
}

bool GBasis::leadsCoprime(const BasisElem& a, const BasisElem& b) const {
    const Monom* x = a.lead();
    const Monom* y = b.lead();
    for (int i = 0; i < algebra_->ring().numVars(); ++i)
        if (x->exps[i] > 0 && y->exps[i] > 0) return false;
    return true;
}

namespace {

// Elements taken out of pending to be moved into the basis one by one
// (taking pending's first element each time would be quadratic). Those not
// reached, when a step throws or a stop ends the loop, go back to the front
// of pending, so that nothing is lost or freed twice.
class Batch {
public:
    explicit Batch(BasisList& pending) : pending_(pending), elems_(pending.takeAll()) {}
    ~Batch() {
        if (next_ < elems_.size())
            pending_.putBackFront(elems_.begin() + static_cast<std::ptrdiff_t>(next_), elems_.end());
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    bool more() const { return next_ < elems_.size(); }
    BasisElem* take() { return elems_[next_++]; }
    // The element taken last was not used: it goes back with the others.
    void giveBack() { --next_; }

private:
    BasisList& pending_;
    std::vector<BasisElem*> elems_;
    std::size_t next_ = 0;
};

} // namespace

BasisUpdate GBasis::newBasis() {
    BasisUpdate update;
    std::vector<BasisElem*> changed;
    while (!pending_.empty() && !interrupted_) {
        Batch batch(pending_);
        while (batch.more() && !stopAfter(1)) {
            if (!take(batch.take(), update, changed)) {
                batch.giveBack();
                break;
            }
        }
    }
    if (options_.interreduce) {
        const std::unordered_set<const BasisElem*> sent(changed.begin(), changed.end());
        for (BasisElem* e : basis_.elems()) {
            if (sent.count(e) == 0) continue;
            update.sent.push_back(e);
        }
    }
    return update;
}

bool GBasis::take(BasisElem* q, BasisUpdate& update, std::vector<BasisElem*>& changed) {
    const Ring& ring = algebra_->ring();
    if (options_.interreduce) {
        // q is not in any list while it is reduced: it owns itself.
        try {
            update.steps += reduce(*q->syz, !tailsAtEnd_, false, q->sugar, &update.work);
        } catch (const Interrupted&) {
            // q waits again, partly reduced (the same element modulo the basis).
            interrupted_ = true;
            if (!q->syz->poly->isZero()) return false;
        } catch (...) {
            algebra_->freeSyzPoly(q->syz);
            delete q;
            throw;
        }
        if (q->syz->poly->isZero()) {
            algebra_->freeSyzPoly(q->syz);
            delete q;
            return true;
        }
        makeMonic(*q->syz);
        // Elements whose leads q's lead divides leave; reduced by the
        // basis with q, what is left of them comes back as new elements.
        // (That is q's pair with each of them, reduced at once: under the
        // orders whose tails wait, where a chain of such pairs can descend
        // one degree at a time, they stay until finish() instead, and their
        // pairs wait their turn in the queue.)
        std::vector<BasisElem*> leaving;
        if (!tailsAtEnd_)
            for (BasisElem* e : basis_.elems())
                if (ring.divides(q->lead(), e->lead())) leaving.push_back(e);
        for (BasisElem* e : leaving) {
            auto* back = new BasisElem;
            back->syz = algebra_->copySyzPoly(*e->syz);
            back->sugar = e->sugar;
            pending_.add(back);
            retire(e);
        }
    }
    const std::int64_t paired = installPairs(q);
    addToBasis(q);
    if (options_.interreduce) changed.push_back(q);
    if (stopAfter(paired) || !options_.interreduce || tailsAtEnd_) return true;

    // The others were reduced by each other already: only terms that
    // q's lead divides are new work. An element's own lead divides none
    // of its lower terms, so it may stay in the list it is reduced by.
    // A multiple of q's lead is not below it: only elements whose leads lie
    // above q's can have such a term.
    VELMORA_ASSERT(basis_.elems().back() == q);
    const Monom* qLead = q->lead();
    const std::int64_t qDegree = ring.degree(qLead);
    syncLookup();
    const std::vector<BasisElem*>& elems = basis_.elems();
    for (std::size_t i = 0; i < elems.size(); ++i) {
        BasisElem* e = elems[i];
        if (e == q || ring.compare(e->lead(), qLead) <= 0) continue;
        // Terms descend in degree (the orders here are graded) and a
        // multiple of q's lead has at least its degree: the scan for a term
        // that q's lead divides ends at the first term of lower degree.
        const int before = reducer_->firstMultipleInTail(lookup_, static_cast<int>(i), qLead->exps, qDegree);
        if (before < 0) continue;
        SyzPolyPtr r;
        std::int64_t sugar = e->sugar;
        try {
            // The lead and the terms before the hit were irreducible by the
            // basis without q, and q's lead divides none of them: they stay
            // as they are, and the reduction starts at the hit, with the
            // same steps as a reduction of the whole tail. The basis was
            // reduced before q joined it, q last: no other lead divides a
            // term of e.
            ReduceRequest how = request(true, false, sugar, &update.work);
            how.settled = basis_.size() - 1;
            update.steps += reducer_->reduceElement(*algebra_, static_cast<int>(i), before + 1, lookup_, how, r);
        } catch (const Interrupted&) {
            // e stays as it was.
            interrupted_ = true;
            return true;
        }
        e->sugar = sugar;
        replace(e, r.release());
        changed.push_back(e);
    }
    return true;
}

BasisUpdate GBasis::finish() {
    BasisUpdate update;
    if (!tailsAtEnd_ || finished_ || interrupted_) return update;
    const Ring& ring = algebra_->ring();
    // Elements whose leads another element's lead divides leave (of equal
    // leads the first stays): the leads that are left generate the same
    // leading ideal, so the rest is still a Groebner basis.
    std::vector<BasisElem*> leaving;
    const std::vector<BasisElem*>& elems = basis_.elems();
    for (std::size_t i = 0; i < elems.size(); ++i)
        for (std::size_t j = 0; j < elems.size(); ++j)
            if (j != i && ring.divides(elems[j]->lead(), elems[i]->lead()) &&
                (j < i || !ring.divides(elems[i]->lead(), elems[j]->lead()))) {
                leaving.push_back(elems[i]);
                break;
            }
    for (BasisElem* e : leaving) retire(e);
    std::vector<BasisElem*> order = basis_.elems();
    std::stable_sort(order.begin(), order.end(),
                     [&](const BasisElem* a, const BasisElem* b) { return ring.compare(a->lead(), b->lead()) < 0; });
    std::unordered_set<const BasisElem*> changed;
    for (BasisElem* e : order) {
        SyzPolyPtr r(*algebra_, algebra_->copySyzPoly(*e->syz));
        std::int64_t sugar = e->sugar;
        int steps = 0;
        try {
            steps = reduceCompletely(*r, true, sugar, &update.work);
        } catch (const Interrupted&) {
            // e, and those not reached, stay as they were.
            interrupted_ = true;
            break;
        }
        update.steps += steps;
        if (steps == 0) continue;
        e->sugar = sugar;
        replace(e, r.release());
        changed.insert(e);
    }
    finished_ = !interrupted_;
    for (BasisElem* e : basis_.elems()) {
        if (changed.count(e) == 0) continue;
        update.sent.push_back(e);
    }
    return update;
}

std::int64_t GBasis::installPairs(BasisElem* q) {
    const Ring& ring = algebra_->ring();
    const bool commutative = algebra_->kind() == KindCommutative;
    const bool gm = options_.criteria == PairCriteria::GebauerMoeller;
    // The candidates (one per element; under the classic criteria none
    // where the leads are coprime) in queue order: by lcm degree, equal
    // degrees in basis order.
    const int n = ring.numVars();
    const auto width = static_cast<std::size_t>(n);
    const std::vector<BasisElem*>& elems = distinctLeads();
    std::vector<std::int32_t> lcms(elems.size() * width);
    std::vector<Candidate> candidates;
    candidates.reserve(elems.size());
    const std::int32_t* a = q->lead()->exps;
    // The leads' exponents side by side: one linear scan, where reaching
    // each lead through its element costs a chain of cache misses.
    const std::int32_t* b = distinctExps_.data();
    std::size_t at = 0;
    for (std::size_t k = 0; k < elems.size(); ++k, b += width) {
        std::int32_t* lcm = lcms.data() + at;
        std::int64_t degree = 0;
        bool shared = false;
        for (int i = 0; i < n; ++i) {
            lcm[i] = std::max(a[i], b[i]);
            degree += lcm[i];
            shared = shared || (a[i] > 0 && b[i] > 0);
        }
        // Coprime leads: the product criterion drops the pair (the
        // Gebauer-Moeller rules look at such pairs first).
        const bool coprime = commutative && !shared;
        if (coprime && !gm) continue;
        candidates.push_back({elems[k], at, lookup_.mask(lcm), degree, false, coprime});
        at += width;
    }
    lcms.resize(at);
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return candidates[x].degree < candidates[y].degree; });
    if (gm) {
        keepGebauerMoeller(lcms, candidates, order);
        dropOldPairs(q);
    } else {
        keepByLcm(lcms, candidates, order);
    }
    // Members list their pairs in the order they were made: basis order.
    std::vector<SPair*> made(candidates.size(), nullptr);
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (candidates[c].kept) made[c] = queue_.newPair(q, candidates[c].second, lcms.data() + candidates[c].at);
    for (const std::size_t c : order)
        if (made[c] != nullptr) queue_.insert(made[c]);
    if (gm) return static_cast<std::int64_t>(elems.size()) + queue_.count();
    return static_cast<std::int64_t>(elems.size());
}

void GBasis::keepByLcm(const std::vector<std::int32_t>& lcms, std::vector<Candidate>& candidates,
                       const std::vector<std::size_t>& order) const {
    const int n = algebra_->ring().numVars();
    // lcm criterion: a pair whose lcm is divisible by the lcm of an earlier
    // kept pair of the same element adds nothing. Only kept pairs are made.
    std::vector<std::size_t> kept;
    for (const std::size_t c : order) {
        const Candidate& x = candidates[c];
        const std::int32_t* lx = lcms.data() + x.at;
        bool dropped = false;
        for (std::size_t k = 0; k < kept.size() && !dropped; ++k) {
            const Candidate& y = candidates[kept[k]];
            if ((y.mask & ~x.mask) != 0) continue;
            const std::int32_t* ly = lcms.data() + y.at;
            bool divides = true;
            for (int i = 0; i < n && divides; ++i) divides = ly[i] <= lx[i];
            dropped = divides;
        }
        if (!dropped) {
            kept.push_back(c);
            candidates[c].kept = true;
        }
    }
}

void GBasis::keepGebauerMoeller(const std::vector<std::int32_t>& lcms, std::vector<Candidate>& candidates,
                                const std::vector<std::size_t>& order) const {
    // The product criterion holds only where variables commute; in the Weyl
    // and PBW algebras only the chain criterion (the rules below that rest
    // on lcm divisibility) is valid for left ideals (Candidate::coprime).
    const auto n = static_cast<std::size_t>(algebra_->ring().numVars());
    const std::size_t count = order.size();
    auto lcmOf = [&](std::size_t p) { return lcms.data() + candidates[order[p]].at; };
    auto same = [&](std::size_t p, std::size_t r) {
        return candidates[order[p]].mask == candidates[order[r]].mask && std::equal(lcmOf(p), lcmOf(p) + n, lcmOf(r));
    };
    // Rules on positions in queue order; equal lcms share a degree, and a
    // proper divisor of an lcm has a smaller one: the first position of
    // each degree bounds both searches.
    std::vector<std::size_t> groupStart(count);
    for (std::size_t p = 0; p < count; ++p)
        groupStart[p] = p > 0 && candidates[order[p]].degree == candidates[order[p - 1]].degree ? groupStart[p - 1] : p;
    std::vector<char> drop(count, 0);
    // M: a pair whose lcm another new pair's lcm properly divides.
    for (std::size_t r = 0; r < count; ++r) {
        const std::uint64_t maskR = candidates[order[r]].mask;
        const std::int32_t* lr = lcmOf(r);
        for (std::size_t p = 0; p < groupStart[r] && drop[r] == 0; ++p) {
            if ((candidates[order[p]].mask & ~maskR) != 0) continue;
            const std::int32_t* lp = lcmOf(p);
            bool divides = true;
            for (std::size_t i = 0; i < n && divides; ++i) divides = lp[i] <= lr[i];
            if (divides) drop[r] = 1;
        }
    }
    // F: of pairs with equal lcms one stays, none if one of them is coprime.
    std::vector<char> seen(count, 0);
    for (std::size_t p = 0; p < count; ++p) {
        if (drop[p] != 0 || seen[p] != 0) continue;
        bool anyCoprime = candidates[order[p]].coprime;
        for (std::size_t r = p + 1; r < count && groupStart[r] == groupStart[p]; ++r) {
            if (drop[r] == 0 && same(p, r)) {
                seen[r] = 1;
                drop[r] = 1;
                anyCoprime = anyCoprime || candidates[order[r]].coprime;
            }
        }
        if (anyCoprime) drop[p] = 1;
    }
    // The product criterion on what is left.
    for (std::size_t p = 0; p < count; ++p) candidates[order[p]].kept = drop[p] == 0 && !candidates[order[p]].coprime;
}

void GBasis::dropOldPairs(const BasisElem* q) {
    // B: an old pair whose lcm q's lead divides, and whose lcm differs from
    // both lcms with q, is covered by the two pairs with q. Only pairs no
    // slave holds or has answered are dropped.
    const Ring& ring = algebra_->ring();
    std::vector<SPair*> covered;
    for (SPair* x : queue_.pairs()) {
        if (x->state != Waiting || !ring.divides(q->lead(), x->lcm)) continue;
        if (lcmEquals(ring, x->first->lead(), q->lead(), x->lcm)) continue;
        if (lcmEquals(ring, x->second->lead(), q->lead(), x->lcm)) continue;
        covered.push_back(x);
    }
    for (SPair* x : covered) {
        queue_.pop(x);
        queue_.freePair(x);
    }
}

void GBasis::retire(BasisElem* e) {
    const std::vector<BasisElem*>& elems = basis_.elems();
    lookup_.erase(static_cast<int>(std::find(elems.begin(), elems.end(), e) - elems.begin()));
    if (basisLock_ != nullptr) {
        std::lock_guard<std::mutex> lock(*basisLock_);
        basis_.remove(e);
    } else {
        basis_.remove(e);
    }
    const std::vector<SPair*> pairs(e->pairs.begin(), e->pairs.end());
    for (SPair* p : pairs) {
        if (p->state != Waiting) continue;
        queue_.pop(p);
        queue_.freePair(p);
    }
    retired_.push_back(e);
    distinct_.clear();
    distinctExps_.clear();
    distinctKeys_.clear();
    distinctSeen_ = 0;
}

void GBasis::replace(BasisElem* e, SyzPoly* reduced) {
    SyzPoly* old = e->syz;
    if (basisLock_ != nullptr) {
        std::lock_guard<std::mutex> lock(*basisLock_);
        e->syz = reduced;
    } else {
        e->syz = reduced;
    }
    // Both lookups read e again, and only e, while the old polynomial still
    // holds its addresses (a new one cannot take them and pass for it).
    basis_.replaced(e);
    const std::vector<BasisElem*>& elems = basis_.elems();
    const auto at = static_cast<int>(std::find(elems.begin(), elems.end(), e) - elems.begin());
    if (at < lookup_.size()) {
        lookup_.sync(at, e->syz, e->sugar);
        reducer_->elementReplaced(lookup_, at);
        // The slaves' reductions read the same element through the list.
        basis_.shareReplaced(at, *reducer_, lookup_);
    }
    algebra_->freeSyzPoly(old);
}

const std::vector<BasisElem*>& GBasis::distinctLeads() {
    const std::vector<BasisElem*>& elems = basis_.elems();
    const int n = algebra_->ring().numVars();
    for (; distinctSeen_ < elems.size(); ++distinctSeen_) {
        BasisElem* e = elems[distinctSeen_];
        const std::int32_t* exps = e->lead()->exps;
        // In place for the comparison; taken back when the lead is there.
        distinctExps_.insert(distinctExps_.end(), exps, exps + n);
        if (distinctKeys_.insert(distinct_.size()).second) distinct_.push_back(e);
        else distinctExps_.resize(distinctExps_.size() - static_cast<std::size_t>(n));
    }
    return distinct_;
}

bool GBasis::stopAfter(std::int64_t work) {
    // Some ten microseconds of reduction or setup between two questions:
    // a question (a clock read) then costs well under one per cent.
    constexpr std::int64_t kCheckEvery = 4096;
    if (interrupted_) return true;
    sinceStopCheck_ += work;
    if (sinceStopCheck_ < kCheckEvery) return false;
    sinceStopCheck_ = 0;
    interrupted_ = stop_ != nullptr && stop_->poll();
    return interrupted_;
}

void GBasis::addToBasis(BasisElem* q) {
    q->number = nextNumber_++;
    if (basisLock_ != nullptr) {
        std::lock_guard<std::mutex> lock(*basisLock_);
        basis_.add(q);
    } else {
        basis_.add(q);
    }
    updateQueueCount();
}

void GBasis::makeMonic(SyzPoly& p) {
    CoeffField& field = algebra_->field();
    const Coeff inverse = field.inverse(p.poly->first->coeff);
    if (inverse == 1) return;
    algebra_->scale(&inverse, *p.poly);
    for (int k = 0; k < p.count; ++k)
        if (p.comps[k] != nullptr) algebra_->scale(&inverse, *p.comps[k]);
}

int GBasis::reduceCompletely(SyzPoly& p, bool keepLead, std::int64_t& sugar, std::int64_t* work) {
    return reduce(p, true, keepLead, sugar, work);
}

int GBasis::reduce(SyzPoly& p, bool whole, bool keepLead, std::int64_t& sugar, std::int64_t* work) {
    syncLookup();
    return reducer_->reduce(p, lookup_, request(whole, keepLead, sugar, work));
}

void GBasis::syncLookup() {
    const std::vector<BasisElem*>& elems = basis_.elems();
    const int n = static_cast<int>(elems.size());
    for (int i = 0; i < n; ++i) {
        const BasisElem* e = elems[static_cast<std::size_t>(i)];
        lookup_.sync(i, e->syz, e->sugar);
    }
    lookup_.truncate(n);
}

ReduceRequest GBasis::request(bool whole, bool keepLead, std::int64_t& sugar, std::int64_t* work) const {
    ReduceRequest how;
    how.tail = whole;
    how.keepLead = keepLead;
    how.sugar = options_.sugar ? &sugar : nullptr;
    how.stop = stop_;
    how.work = work;
    return how;
}

} // namespace velmora
