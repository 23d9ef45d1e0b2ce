/*
 * Weyl algebra: owns its ring and field, builds Weyl-only relation tables for that field, and
 * multiplies a term into a polynomial through them.
 */
#include "algebra/WAlgebra.hpp"

namespace velmora {

WAlgebra::WAlgebra(std::unique_ptr<Ring> ring, std::unique_ptr<CoeffField> field, std::vector<int> weylList,
                   std::vector<int> weylPartner)
    : Algebra(std::move(ring), std::move(field)), weylList_(std::move(weylList)), weylPartner_(std::move(weylPartner)),
      tables_(this->field(), false, "WAlgebra: binomial overflow") {
    kind_ = KindWeyl;
    // Both arrays must hold exactly numVars entries, each below numVars, or construction throws.
    RelationTables::checkArray(weylList_, this->ring().numVars(), "WAlgebra");
    RelationTables::checkArray(weylPartner_, this->ring().numVars(), "WAlgebra");
}

// No shift partners: each variable with a Weyl partner takes a Weyl step, and the rest add
// exponents.
void WAlgebra::mulTerm(const Term* t, Poly& P) { tables_.multiply(*this, t, P, weylPartner_, nullptr); }

} // namespace velmora
