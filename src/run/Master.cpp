#include "run/Master.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/Assert.hpp"
#include "core/VelmoraError.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// A pair whose answer is given up stays in the queue as it went out:
// Waiting, with its stored result (and that result's lead) if it had one.
void backToWaiting(SPair& pair, ByteForm message) {
    pair.state = Waiting;
    pair.bytes = std::move(message);
}

} // namespace

Master::~Master() {
    for (SPair* p : retired_) gbasis_.queue().freePair(p);
}

PairsInFlight::Holding* Master::handOut(int slave, RunTime now) {
    SPair* p = gbasis_.queue().nextWaiting();
    if (p == nullptr) return nullptr;
    return &inFlight_.give(slave, *p, now, gbasis_.nextNumber());
}

SPair* Master::resultArrived(int slave, SlaveAnswer answer) {
    VELMORA_ASSERT(inFlight_.heldBy(slave) != nullptr);
    if (answer.interrupted) {
        PairsInFlight::Holding h = inFlight_.release(slave);
        backToWaiting(*h.pair, std::move(h.message));
        return h.pair;
    }
    Ring& ring = gbasis_.algebra()->ring();
    // Checked before anything changes: a refused answer leaves the pair held.
    const MessageView result(answer.message, ring.numVars());
    PairsInFlight::Holding h = inFlight_.release(slave);
    SPair& p = *h.pair;
    if (p.resultLead != nullptr) {
        ring.freeMonom(p.resultLead);
        p.resultLead = nullptr;
    }
    if (result.zero()) {
        p.state = ReducedToZero;
    } else {
        p.state = Reduced;
        p.resultLead = ring.newMonom();
        std::copy(result.leadExponents(), result.leadExponents() + ring.numVars(), p.resultLead->exps);
        // An element that joined the basis while the slave worked may reduce
        // the result further: then it goes out again.
        for (const BasisElem* e : gbasis_.basis().elems())
            if (e->number >= h.firstNewElement && ring.divides(e->lead(), p.resultLead)) {
                p.state = Waiting;
                break;
            }
    }
    p.sugar = answer.sugar;
    p.zeroResultBytes = 0;
    const std::int32_t companions = result.companions();
    const int size = result.bytes();
    p.bytes = std::move(answer.message);
    if (p.state == ReducedToZero && companions > 0) {
        // A zero result's companions (a syzygy) are never read: only the
        // size it arrived in is, when the master takes it. Results wait
        // their turn in the queue, and with companions kept they would be
        // most of a syzygy run's memory.
        MessageWriter zero(p.bytes, 0);
        zero.poly(*gbasis_.algebra(), nullptr);
        zero.finishInPlace();
        p.zeroResultBytes = size;
    }
    return &p;
}

SPair* Master::slaveLost(int slave) {
    PairsInFlight::Holding h = inFlight_.lose(slave);
    if (h.pair != nullptr) backToWaiting(*h.pair, std::move(h.message));
    return h.pair;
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
    inFlight_.forget(pair);
    ByteForm().swap(pair.bytes);
    retired_.push_back(&pair);
    gbasis_.updateQueueCount();
}

int Master::discardQueue() {
    // What the slaves still hold is given up with the queue.
    for (int k = 0; k < inFlight_.slaves(); ++k) inFlight_.release(k);
    int discarded = 0;
    while (!done()) {
        SPair* p = &head();
        gbasis_.queue().pop(p);
        inFlight_.forget(*p);
        gbasis_.queue().freePair(p);
        ++discarded;
    }
    gbasis_.updateQueueCount();
    return discarded;
}

} // namespace velmora
