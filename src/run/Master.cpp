#include "run/Master.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"
#include "text/MessageCodec.hpp"

namespace velmora {

Master::~Master() {
    for (SPair* p : retired_) gbasis_.queue().freePair(p);
}

BasisElem* Master::acceptHead() {
    SPair& p = head();
    if (p.state == ReducedToZero) return nullptr;
    if (p.state != Reduced) fail("ZERO OR REDUCED expected");

    Algebra& algebra = *gbasis_.algebra();
    SyzPolyPtr r(algebra, readSyzPoly(algebra, p.bytes));
    if (r->poly->isZero()) fail("ZERO OR REDUCED expected");
    const Ring& ring = algebra.ring();
    const Monom* lead = r->poly->first->monom;
    // The head itself leaves the queue after newBasis: it must not look
    // Waiting to newBasis, which may drop Waiting pairs.
    for (SPair* x : gbasis_.queue().pairs())
        if (x != &p && x->state == Reduced && x->resultLead != nullptr && ring.divides(lead, x->resultLead))
            x->state = Waiting;

    auto* e = new BasisElem;
    e->syz = r.release();
    e->sugar = p.sugar;
    e->bytes = std::move(p.bytes);
    p.bytes.clear();
    gbasis_.pending().add(e);
    return e;
}

void Master::retire(SPair& pair) {
    gbasis_.queue().pop(&pair);
    retired_.push_back(&pair);
    gbasis_.updateQueueCount();
}

int Master::discardQueue() {
    int discarded = 0;
    while (!done()) {
        SPair* p = &head();
        gbasis_.queue().pop(p);
        gbasis_.queue().freePair(p);
        ++discarded;
    }
    gbasis_.updateQueueCount();
    return discarded;
}

} // namespace velmora
