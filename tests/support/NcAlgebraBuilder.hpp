// Test helpers for the non-commutative algebras: a Weyl algebra or a PBW
// algebra over named variables, built from relation lists the way the input
// reader builds them (partner arrays by partnerArray).
#pragma once

#include "algebra/PBW_Algebra.hpp"
#include "algebra/WAlgebra.hpp"
#include "text/RelationLines.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::unique_ptr<WAlgebra> makeWeyl(std::vector<std::string> names, std::vector<int> weylList,
                                          int order = OrderGlex, std::int32_t p = 32003) {
    const int n = static_cast<int>(names.size());
    auto ring = std::make_unique<Ring>(n, std::move(names), order, 0);
    auto field = std::make_unique<CoeffField>(p);
    std::vector<int> partner = partnerArray(weylList);
    return std::make_unique<WAlgebra>(std::move(ring), std::move(field), std::move(weylList), std::move(partner));
}

inline std::unique_ptr<PBW_Algebra> makePBW(std::vector<std::string> names, std::vector<int> weylList,
                                            std::vector<int> shiftList, int order = OrderGlex, std::int32_t p = 32003) {
    const int n = static_cast<int>(names.size());
    auto ring = std::make_unique<Ring>(n, std::move(names), order, 0);
    auto field = std::make_unique<CoeffField>(p);
    std::vector<int> weylPartner = partnerArray(weylList);
    std::vector<int> shiftPartner = partnerArray(shiftList);
    return std::make_unique<PBW_Algebra>(std::move(ring), std::move(field), std::move(weylList), std::move(weylPartner),
                                         std::move(shiftList), std::move(shiftPartner));
}

} // namespace velmora::testing
