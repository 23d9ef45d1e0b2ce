// PBW_Algebra: an algebra of Poincare-Birkhoff-Witt type over Z/p. The
// variables commute except in pairs named by two relation lists: when
// weylList[v] = w then x_w * x_v = x_v * x_w + 1 (Weyl type), when
// shiftList[v] = w then x_w * x_v = x_v * x_w + x_v (shift type). A variable
// named in both lists takes only the Weyl-type relation. Polynomials are kept
// in standard monomials, x_v to the left of x_w. Only mulTerm differs from the
// commutative Algebra; reduction multiplies from the left, so ideals are left
// ideals.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/RelationTables.hpp"

#include <memory>
#include <vector>

namespace velmora {

class PBW_Algebra : public Algebra {
public:
    // Takes ownership of ring, field and the four arrays, and builds the
    // rewriting tables for the field's prime. Every array must hold numVars
    // entries, each negative or below numVars (else throws "PBW_Algebra:
    // relation array does not fit the ring"); each partner array is expected
    // to be the inverse of its list (a later entry wins), as partnerArray
    // builds it.
    PBW_Algebra(std::unique_ptr<Ring> ring, std::unique_ptr<CoeffField> field, std::vector<int> weylList,
                std::vector<int> weylPartner, std::vector<int> shiftList, std::vector<int> shiftPartner);

    // P := t * P in place; t is not changed. Throws "PBW_Algebra: binomial
    // overflow" when t has an exponent above 50 on a variable with a partner
    // and a term of P contains that partner, or such a term has the partner's
    // exponent above 50.
    void mulTerm(const Term* t, Poly& P) override;

    const std::vector<int>& weylList() const { return weylList_; }
    const std::vector<int>& weylPartner() const { return weylPartner_; }
    const std::vector<int>& shiftList() const { return shiftList_; }
    const std::vector<int>& shiftPartner() const { return shiftPartner_; }

    // The memo tables behind the rewriting coefficients (see RelationTables).
    std::int32_t factorial(int n, int i) { return tables_.factorial(n, i); }
    std::int32_t binom(int a, int b) { return tables_.binom(a, b); }
    const RelationTables& tables() const { return tables_; }

private:
    std::vector<int> weylList_;
    std::vector<int> weylPartner_;
    std::vector<int> shiftList_;
    std::vector<int> shiftPartner_;
    RelationTables tables_;
};

} // namespace velmora
