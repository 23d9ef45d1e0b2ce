#include "algebra/Reducer.hpp"

#include "algebra/HashReducer.hpp"
#include "algebra/PolyPtr.hpp"

namespace velmora {

int ClassicReducer::topReduce(SyzPoly& p, const DivisorLookup& basis, std::int64_t* work) {
    int steps = 0;
    while (!p.poly->isZero()) {
        const int k = basis.firstDivisor(p.poly->first->monom->exps);
        if (k < 0) break;
        algebra_.reduce(p, basis.element(k));
        ++steps;
        if (work != nullptr) *work += 1 + basis.length(k);
    }
    return steps;
}

int topReduceTermsLinked(Reducer& reducer, Algebra& algebra, const std::int32_t* words, std::int32_t count,
                         std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                         std::int64_t* work) {
    PolyPtr poly(algebra, algebra.polyFromTerms(words, count));
    SyzPolyPtr p(algebra, algebra.newSyzPoly(poly.get(), 0));
    poly.release();
    const int steps = reducer.topReduce(*p, basis, work);
    outCount = algebra.appendTerms(*p->poly, out);
    return steps;
}

std::unique_ptr<Reducer> makeDefaultReducer(Algebra& algebra) {
    return std::make_unique<HashReducer>(algebra);
}

} // namespace velmora
