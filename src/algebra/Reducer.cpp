#include "algebra/Reducer.hpp"

#include "algebra/HashReducer.hpp"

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

std::unique_ptr<Reducer> makeDefaultReducer(Algebra& algebra) {
    return std::make_unique<HashReducer>(algebra);
}

} // namespace velmora
