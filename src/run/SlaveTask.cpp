#include "run/SlaveTask.hpp"

#include "algebra/PolyPtr.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "text/MessageCodec.hpp"

namespace velmora {

int reducePair(const BasisList& basis, SPair& pair) {
    Algebra& algebra = *basis.algebra();
    SyzPolyPtr p(algebra, readSyzPoly(algebra, pair.bytes));
    ByteForm().swap(pair.bytes);
    Ring& ring = algebra.ring();
    if (pair.resultLead != nullptr) {
        ring.freeMonom(pair.resultLead);
        pair.resultLead = nullptr;
    }
    const int steps = basis.topReduce(*p);
    writeSyzPoly(algebra, pair.bytes, *p);
    if (p->poly->isZero()) {
        pair.state = ReducedToZero;
    } else {
        pair.state = Reduced;
        pair.resultLead = ring.copyMonom(p->poly->first->monom);
    }
    return steps;
}

} // namespace velmora
