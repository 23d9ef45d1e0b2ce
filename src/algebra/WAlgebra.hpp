// WAlgebra: the Weyl algebra over Z/p. The variables commute except in pairs
// named by the relation list: when weylList[v] = w, then x_w * x_v =
// x_v * x_w + 1 (read v as a coordinate x and w as its derivation D, so that
// D * x = x * D + 1). Polynomials are kept in standard monomials, x_v to the
// left of x_w. Only mulTerm differs from the commutative Algebra; reduction
// multiplies from the left, so ideals are left ideals.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/RelationTables.hpp"

#include <memory>
#include <vector>

namespace velmora {

class WAlgebra : public Algebra {
public:
    // Takes ownership of ring, field and both arrays, and builds the rewriting
    // tables for the field's prime. Both arrays must hold numVars entries,
    // each negative or below numVars (else throws "WAlgebra: relation array
    // does not fit the ring"); weylPartner is expected to be the inverse of
    // weylList (a later entry wins), as partnerArray builds it.
    WAlgebra(std::unique_ptr<Ring> ring, std::unique_ptr<CoeffField> field, std::vector<int> weylList,
             std::vector<int> weylPartner);

    // P := t * P in place; t is not changed. Throws "WAlgebra: binomial
    // overflow" when t has an exponent above 50 on a variable with a partner
    // and a term of P contains that partner, or such a term has the partner's
    // exponent above 50.
    void mulTerm(const Term* t, Poly& P) override;

    const std::vector<int>& weylList() const { return weylList_; }
    const std::vector<int>& weylPartner() const { return weylPartner_; }

    // The memo tables behind the rewriting coefficients (see RelationTables).
    std::int32_t factorial(int n, int i) { return tables_.factorial(n, i); }
    std::int32_t binom(int a, int b) { return tables_.binom(a, b); }
    const RelationTables& tables() const { return tables_; }

private:
    std::vector<int> weylList_;
    std::vector<int> weylPartner_;
    RelationTables tables_;
};

} // namespace velmora
