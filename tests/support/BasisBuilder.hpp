// Test helpers: BasisLists made of polynomials given as (coefficient,
// exponents) lists, the way the document makes its input list.
#pragma once

#include "groebner/BasisList.hpp"
#include "support/PolyBuilder.hpp"
#include "text/InputReader.hpp"

#include <initializer_list>
#include <memory>
#include <vector>

namespace velmora::testing {

using PolySpec = std::initializer_list<TermSpec>;

// A new element owning a SyzPoly (count 0) of P.
inline BasisElem* makeElem(Algebra& A, Poly* P) {
    auto* e = new BasisElem;
    e->syz = A.newSyzPoly(P, 0);
    return e;
}

inline BasisElem* makeElem(Algebra& A, PolySpec terms) { return makeElem(A, makePoly(A, terms)); }

// Appends one element per polynomial to list, in order.
inline void fill(BasisList& list, std::initializer_list<PolySpec> polys) {
    for (const PolySpec& p : polys) list.add(makeElem(*list.algebra(), p));
}

// Moves the polynomials of a file that was read into a new input list.
inline std::unique_ptr<BasisList> takeInputList(InputFile& file) {
    auto list = std::make_unique<BasisList>(file.algebra.get());
    list->adopt(file.polys);
    return list;
}

} // namespace velmora::testing
