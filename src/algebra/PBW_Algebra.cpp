/*
 * Builds the PBW algebra and sends every product of a term and a polynomial through
 * RelationTables, which rewrites it into standard monomials using the partner arrays.
 */
#include "algebra/PBW_Algebra.hpp"

namespace velmora {

PBW_Algebra::PBW_Algebra(std::unique_ptr<Ring> ring, std::unique_ptr<CoeffField> field, std::vector<int> weylList,
                         std::vector<int> weylPartner, std::vector<int> shiftList, std::vector<int> shiftPartner)
    : Algebra(std::move(ring), std::move(field)), weylList_(std::move(weylList)), weylPartner_(std::move(weylPartner)),
      shiftList_(std::move(shiftList)), shiftPartner_(std::move(shiftPartner)),
      tables_(this->field(), true, "PBW_Algebra: binomial overflow") {
    kind_ = KindPBW;
    // Throws from the constructor when any of the four arrays does not fit numVars.
    for (const std::vector<int>* array : {&weylList_, &weylPartner_, &shiftList_, &shiftPartner_})
        RelationTables::checkArray(*array, this->ring().numVars(), "PBW_Algebra");
}

// Only the partner arrays reach the rewriting, not the lists.
void PBW_Algebra::mulTerm(const Term* t, Poly& P) { tables_.multiply(*this, t, P, weylPartner_, &shiftPartner_); }

} // namespace velmora
