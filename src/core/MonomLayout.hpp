// MonomLayout: a monomial of a ring as a short row of 32-bit words that the
// term order compares from the first word on, with the order's degrees
// stored beside the exponents. Under DEGREVLEX the row is the degree and
// then the exponents from the last variable to the first; a differing word
// decides at once, so a comparison reads a few words and never sums.
//
// Every word is linear in the exponents, so the row of a product is the sum
// of the rows and the row of a quotient their difference. Words hold values
// below 2^31: a sum that reaches bit 31 means the product does not fit this
// layout (an exponent or a degree of 2^31 or more).
//
// The fast reduction core works on such rows; Monom keeps the plain exponent
// vector that readers, printers and the byte form use.
#pragma once

#include "core/Ring.hpp"

#include <cstdint>
#include <vector>

namespace velmora {

class MonomLayout {
public:
    using Word = std::uint32_t;
    static constexpr Word kOverflowBit = 0x80000000u;

    explicit MonomLayout(const Ring& ring);

    int numVars() const { return numVars_; }
    int words() const { return static_cast<int>(varOfWord_.size()); }
    // True when unequal exponent vectors never compare equal, i.e. the order
    // is a total order on monomials. A PRODUCT order whose blocks leave
    // variables out is not; the fast core then stays out of the way.
    bool total() const { return total_; }

    // Writes the row of the exponent vector; false when an exponent is
    // negative or a degree word would not stay below 2^31.
    bool encode(const std::int32_t* exps, Word* row) const;
    // The exponent vector of a row.
    void decode(const Word* row, std::int32_t* exps) const;

    // 1 if a > b, -1 if a < b, 0 if equal: the ring's compare on rows.
    int compare(const Word* a, const Word* b) const {
        const int n = words();
        for (int i = 0; i < n; ++i) {
            if (a[i] != b[i]) return ((a[i] > b[i]) != (((smallerWins_ >> i) & 1u) != 0)) ? 1 : -1;
        }
        return 0;
    }
    bool equal(const Word* a, const Word* b) const {
        const int n = words();
        for (int i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

private:
    int numVars_;
    bool total_ = true;
    std::vector<int> varOfWord_;               // variable of an exponent word, -1 for a degree word
    std::vector<int> degreeFrom_, degreeTo_;   // variable range of each word's degree (degree words)
    std::uint64_t smallerWins_ = 0;            // bit i: the smaller word i is the greater monomial
};

} // namespace velmora
