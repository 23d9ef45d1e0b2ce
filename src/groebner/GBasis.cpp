#include "groebner/GBasis.hpp"

#include <cmath>
#include <limits>

namespace velmora {

GBasis::GBasis(const BasisList& input, ViewNotifier* notifier)
    : algebra_(input.algebra()),
      pending_(input.algebra()),
      queue_(input.algebra()),
      basis_(input.algebra()),
      notifier_(notifier) {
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

GBasis::~GBasis() = default;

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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            basis_.add(q);
        }
        queueCount_ = queue_.count();
    }
}

int GBasis::messageTime(int bytes) const {
    return messageCost(bytes, secondsPerByte.load(), latency);
}

int GBasis::messageCost(int bytes, double secondsPerByte, double latency) {
    const double ms = std::trunc((bytes * secondsPerByte + latency) * 1000.0);
    // Settings nobody would choose (huge or negative costs) must not overflow.
    if (ms >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (ms <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(ms);
}

} // namespace velmora
