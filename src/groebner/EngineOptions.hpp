// EngineOptions: the switches of the basis engine that the report names.
// All off (and the classic criteria): the classic algorithm.
//
// interreduce  the basis is kept reduced: each new element is reduced
//              completely and made monic, elements whose leads it divides
//              leave the basis with their untreated pairs and come back
//              reduced, and the others' terms are reduced by it; the basis
//              at the end is the reduced Groebner basis.
// sugar        the pair queue is ordered by sugar degree, then lcm degree,
//              then age.
// syzygies     every element carries its representation in the input
//              polynomials (element = sum of comps[i] * input i, products on
//              the left).
// criteria     which pairs are not formed or are dropped: Classic (product
//              criterion in the commutative ring, lcm criterion among the
//              new element's pairs) or GebauerMoeller (the whole Gebauer-
//              Moeller installation; in the Weyl and PBW algebras only its
//              chain-criterion parts, which hold for left ideals there).
#pragma once

#include <string>

namespace velmora {

enum class PairCriteria { Classic, GebauerMoeller };

struct EngineOptions {
    bool interreduce = false;
    bool sugar = false;
    bool syzygies = false;
    PairCriteria criteria = PairCriteria::Classic;

    bool operator==(const EngineOptions& o) const {
        return interreduce == o.interreduce && sugar == o.sugar && syzygies == o.syzygies && criteria == o.criteria;
    }
    bool operator!=(const EngineOptions& o) const { return !(*this == o); }
};

// "classic" or "gm": the batch tool's and the report's name of the criteria.
inline const char* criteriaName(PairCriteria c) { return c == PairCriteria::GebauerMoeller ? "gm" : "classic"; }

// The criteria a name of criteriaName stands for; false for any other text.
inline bool parseCriteria(const std::string& name, PairCriteria& c) {
    if (name == criteriaName(PairCriteria::Classic)) c = PairCriteria::Classic;
    else if (name == criteriaName(PairCriteria::GebauerMoeller)) c = PairCriteria::GebauerMoeller;
    else return false;
    return true;
}

} // namespace velmora
