#include "text/RelationLines.hpp"

#include "algebra/PBW_Algebra.hpp"
#include "algebra/WAlgebra.hpp"
#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"
#include "text/LineTokens.hpp"

namespace velmora {

std::vector<int> partnerArray(const std::vector<int>& list) {
    std::vector<int> inv(list.size(), -1);
    for (std::size_t j = 0; j < list.size(); ++j) {
        const int target = list[j];
        // Entries beyond the list are refused by readRelationList; skipping
        // them here keeps the table safe for lists built by hand.
        if (target >= 0 && static_cast<std::size_t>(target) < list.size())
            inv[static_cast<std::size_t>(target)] = static_cast<int>(j);
    }
    return inv;
}

std::vector<int> readRelationList(LineTokens& tokens, int n, const std::string& where) {
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int v = 0; v < n; ++v) {
        const std::optional<std::string> token = tokens.nextToken();
        if (!token)
            fail("relation list: " + std::to_string(n) + " integers expected, " + std::to_string(v) + " found\n",
                 where);
        bool overflow = false;
        const long long entry = wholeInteger(*token, where, &overflow);
        if (overflow) fail("relation list: number out of range: " + *token + "\n", where);
        if (entry >= n)
            fail("relation list: entry " + std::to_string(entry) + " names no variable (" + std::to_string(n) +
                     " variables)\n",
                 where);
        list.push_back(static_cast<int>(entry));
    }
    return list;
}

namespace {

// One of the two lines that follow RING PBW_ALGEBRA. A missing line (the file
// ended) is refused like a line with too few integers.
std::vector<int> readRelationLine(LineSource& source, int n) {
    std::string line;
    if (!source.next(line))
        fail("relation list: " + std::to_string(n) + " integers expected, 0 found\n", source.where());
    LineTokens tokens(std::move(line), LineTokens::Separators::Header, source.where());
    return readRelationList(tokens, n, tokens.where());
}

} // namespace

std::unique_ptr<Algebra> readNonCommutativeAlgebra(const std::string& kindToken, LineTokens& ringLine,
                                                   LineSource& source, std::unique_ptr<Ring> ring,
                                                   std::unique_ptr<CoeffField> field) {
    const int n = ring->numVars();
    if (kindToken == "WALGEBRA") {
        std::vector<int> weylList = readRelationList(ringLine, n, ringLine.where());
        std::vector<int> weylPartner = partnerArray(weylList);
        return std::make_unique<WAlgebra>(std::move(ring), std::move(field), std::move(weylList),
                                          std::move(weylPartner));
    }
    if (kindToken == "PBW_ALGEBRA") {
        // The rest of the RING line is not read: both lists stand on the next lines.
        std::vector<int> weylList = readRelationLine(source, n);
        std::vector<int> weylPartner = partnerArray(weylList);
        std::vector<int> shiftList = readRelationLine(source, n);
        std::vector<int> shiftPartner = partnerArray(shiftList);
        return std::make_unique<PBW_Algebra>(std::move(ring), std::move(field), std::move(weylList),
                                             std::move(weylPartner), std::move(shiftList), std::move(shiftPartner));
    }
    fail("RING " + kindToken + ": no relation lists belong to this kind\n", ringLine.where());
}

} // namespace velmora
