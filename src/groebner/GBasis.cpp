#include "groebner/GBasis.hpp"

#include <iterator>

namespace velmora {

GBasis::GBasis(const BasisList& input, std::mutex* basisLock, EngineOptions options)
    : algebra_(input.algebra()),
      options_(options),
      basisLock_(basisLock),
      pending_(input.algebra()),
      queue_(input.algebra()),
      basis_(input.algebra()) {
    // A zero polynomial adds nothing to the ideal, and every element of the
    // basis must have a leading term: zeros are left out.
    for (const BasisElem* src : input.elems()) {
        if (src->syz->poly->isZero()) continue;
        auto* e = new BasisElem;
        e->syz = algebra_->copySyzPoly(*src->syz);
        pending_.add(e);
    }
    newBasis();
}

bool GBasis::leadsCoprime(const BasisElem& a, const BasisElem& b) const {
    const Monom* x = a.lead();
    const Monom* y = b.lead();
    for (int i = 0; i < algebra_->ring().numVars(); ++i)
        if (x->exps[i] > 0 && y->exps[i] > 0) return false;
    return true;
}

void GBasis::newBasis() {
    const Ring& ring = algebra_->ring();
    const bool commutative = algebra_->kind() == KindCommutative;
    SPairs fresh(algebra_);
    while (!pending_.empty()) {
        BasisElem* q = pending_.takeFirst();
        for (BasisElem* s : basis_.elems()) {
            if (commutative && leadsCoprime(*q, *s)) continue;
            fresh.makePair(q, s);
        }

        // lcm criterion: a pair whose lcm is divisible by the lcm of an earlier
        // pair of the same element adds nothing.
        for (auto a = fresh.begin(); a != fresh.end(); ++a) {
            for (auto b = std::next(a); b != fresh.end();) {
                if (ring.divides((*a)->lcm, (*b)->lcm)) {
                    SPair* dropped = *b;
                    b = fresh.unlink(b);
                    fresh.pop(dropped);
                    fresh.freePair(dropped);
                } else {
                    ++b;
                }
            }
        }

        for (SPair* p : fresh.pairs()) queue_.insert(p);
        fresh.releaseAll();
        q->number = nextNumber_++;
        if (basisLock_ != nullptr) {
            std::lock_guard<std::mutex> lock(*basisLock_);
            basis_.add(q);
        } else {
            basis_.add(q);
        }
        updateQueueCount();
    }
}

} // namespace velmora
