#include "text/RelationLines.hpp"

#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"
#include "text/LineTokens.hpp"

namespace velmora {

std::vector<int> partnerArray(const std::vector<int>& list) {
    std::vector<int> inv(list.size(), -1);
    for (std::size_t j = 0; j < list.size(); ++j)
        if (list[j] >= 0 && static_cast<std::size_t>(list[j]) < list.size()) inv[static_cast<std::size_t>(list[j])] = static_cast<int>(j);
    return inv;
}

std::vector<int> readRelationList(LineTokens&, int, const std::string& where) {
    fail("relation lists are not supported yet", where);
}

std::unique_ptr<Algebra> readNonCommutativeAlgebra(const std::string& kindToken, LineTokens& ringLine,
                                                   LineSource&, std::unique_ptr<Ring>,
                                                   std::unique_ptr<CoeffField>) {
    fail("RING " + kindToken + " is not supported yet", ringLine.where());
}

} // namespace velmora
