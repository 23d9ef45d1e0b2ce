// Test helper: checks mathematically that a set of polynomials is a (left)
// Groebner basis, independently of how the engine computed it.
//
//   isGroebnerBasis(A, basis)          every left s-polynomial of two elements
//                                      reduces to zero by full reduction
//   reducesToZero(A, inputs, basis)    every input lies in the ideal's leading
//                                      structure: full reduction by basis gives 0
//   remainder(A, f, basis)             the full remainder itself (caller frees it)
//
// Full reduction reduces every term, not only the leading one: whenever the
// leading term of what is left is divisible by some basis element it is
// cancelled by a left multiple of that element (the algebra's reducePoly, so
// the products go through mulTerm and the check holds in the Weyl and PBW
// algebras too); otherwise that term moves to the remainder. The basis lists
// are plain vectors of polynomials; polysOf() takes them from a BasisList.
#pragma once

#include "text/PolyText.hpp"
#include "algebra/Algebra.hpp"
#include "groebner/BasisList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::vector<const Poly*> polysOf(const BasisList& list) {
    std::vector<const Poly*> out;
    for (const BasisElem* e : list.elems()) out.push_back(e->syz->poly);
    return out;
}

inline std::string polyText(const Algebra& A, const Poly& P) {
    if (P.isZero()) return "0";
    std::string s;
    printPoly(A, s, P);
    return s;
}

// The remainder of f under full reduction by basis (a new polynomial).
inline Poly* remainder(Algebra& A, const Poly& f, const std::vector<const Poly*>& basis) {
    const Ring& ring = A.ring();
    Poly* rest = A.copyPoly(f);
    Poly* rem = A.newPoly();
    Term* remLast = nullptr;
    while (!rest->isZero()) {
        const Poly* reducer = nullptr;
        for (const Poly* g : basis) {
            if (!g->isZero() && ring.divides(g->first->monom, rest->first->monom)) {
                reducer = g;
                break;
            }
        }
        if (reducer != nullptr) {
            A.reducePoly(*rest, *reducer);
            continue;
        }
        // Leading terms leave in decreasing order: appending keeps rem sorted.
        Term* t = rest->first;
        rest->first = t->next;
        t->next = nullptr;
        if (remLast == nullptr) rem->first = t;
        else remLast->next = t;
        remLast = t;
    }
    A.deletePoly(rest);
    return rem;
}

// -LC(b)*(L/LM(a))*a + LC(a)*(L/LM(b))*b with both multipliers on the left.
inline Poly* leftSPoly(Algebra& A, const Poly& a, const Poly& b) {
    Ring& ring = A.ring();
    const Term* la = a.first;
    const Term* lb = b.first;
    Monom* ma = ring.newMonom();
    Monom* mb = ring.newMonom();
    for (int i = 0; i < ring.numVars(); ++i) {
        const int l = std::max(la->monom->exps[i], lb->monom->exps[i]);
        ma->exps[i] = l - la->monom->exps[i];
        mb->exps[i] = l - lb->monom->exps[i];
    }
    Coeff* ca = A.field().newCoeff(*lb->coeff);
    A.field().neg(ca);
    Term* ta = A.newTerm(ca, ma);
    Term* tb = A.newTerm(A.field().newCoeff(*la->coeff), mb);
    Poly* s = A.copyPoly(a);
    A.mulTerm(ta, *s);
    Poly* other = A.copyPoly(b);
    A.mulTerm(tb, *other);
    A.addPoly(*other, *s);
    A.deletePoly(other);
    A.freeTerm(ta);
    A.freeTerm(tb);
    return s;
}

inline ::testing::AssertionResult reducesToZero(Algebra& A, const std::vector<const Poly*>& polys,
                                                const std::vector<const Poly*>& basis) {
    for (std::size_t i = 0; i < polys.size(); ++i) {
        Poly* r = remainder(A, *polys[i], basis);
        const bool zero = r->isZero();
        const std::string text = zero ? "" : polyText(A, *r);
        A.deletePoly(r);
        if (!zero)
            return ::testing::AssertionFailure()
                   << "polynomial #" << i << " (" << polyText(A, *polys[i]) << ") leaves " << text;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult isGroebnerBasis(Algebra& A, const std::vector<const Poly*>& basis) {
    for (std::size_t i = 0; i < basis.size(); ++i) {
        if (basis[i]->isZero()) return ::testing::AssertionFailure() << "element #" << i << " is zero";
        for (std::size_t j = i + 1; j < basis.size(); ++j) {
            // Scalars are central, so the pair (j, i) gives the negative: one order suffices.
            Poly* s = leftSPoly(A, *basis[j], *basis[i]);
            Poly* r = remainder(A, *s, basis);
            const bool zero = r->isZero();
            const std::string text = zero ? "" : polyText(A, *r);
            A.deletePoly(s);
            A.deletePoly(r);
            if (!zero)
                return ::testing::AssertionFailure()
                       << "s-polynomial of elements #" << i << " and #" << j << " leaves " << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace velmora::testing
