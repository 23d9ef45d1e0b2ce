#include "run/SlaveTask.hpp"

#include "algebra/PolyPtr.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "text/MessageCodec.hpp"

namespace velmora {

SlaveResult reducePair(const BasisList& basis, SPair& pair) {
    Algebra& algebra = *basis.algebra();
    SyzPolyPtr p(algebra, readSyzPoly(algebra, pair.bytes));
    ByteForm().swap(pair.bytes);
    Ring& ring = algebra.ring();
    if (pair.resultLead != nullptr) {
        ring.freeMonom(pair.resultLead);
        pair.resultLead = nullptr;
    }
    SlaveResult result;
    // A pair with a sugar degree keeps it up to date through the reduction.
    result.steps = pair.sugar >= 0 ? basis.topReduceSugar(*p, pair.sugar, &result.work)
                                   : basis.topReduce(*p, &result.work);
    writeSyzPoly(algebra, pair.bytes, *p);
    if (p->poly->isZero()) {
        pair.state = ReducedToZero;
    } else {
        pair.state = Reduced;
        pair.resultLead = ring.copyMonom(p->poly->first->monom);
    }
    return result;
}

} // namespace velmora
