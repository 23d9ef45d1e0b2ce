// The relation lists of the non-commutative algebras: n integers, one per
// variable, each negative (no relation) or the index of the variable it names.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class LineTokens;

// Takes n integers from the tokens (token-line rules). Throws VelmoraError
// naming `where` if fewer than n integers stand there or an entry is n or more.
std::vector<int> readRelationList(LineTokens& tokens, int n, const std::string& where);

// The inverse table: all -1, then for j = 0..n-1 with list[j] >= 0,
// inv[list[j]] = j (a later entry wins).
std::vector<int> partnerArray(const std::vector<int>& list);

} // namespace velmora

#include "algebra/Algebra.hpp"
#include <memory>

namespace velmora {

class LineSource;

// Step 6 of reading the header for RING WALGEBRA and RING PBW_ALGEBRA:
// `ringLine` is positioned after the kind token. WALGEBRA takes its list from
// the rest of the RING line; PBW_ALGEBRA takes two lists from the next two
// lines of `source`. Builds the WAlgebra or PBW_Algebra from ring and field.
std::unique_ptr<Algebra> readNonCommutativeAlgebra(const std::string& kindToken, LineTokens& ringLine,
                                                   LineSource& source, std::unique_ptr<Ring> ring,
                                                   std::unique_ptr<CoeffField> field);

} // namespace velmora
