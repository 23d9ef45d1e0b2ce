// MonomLayout: a monomial of a ring as a short row of 32-bit words that
// compare like numbers written in a fixed number of digits: the first word
// that differs decides, the greater word the greater monomial. The order's
// degrees stand beside the exponents, and an exponent where the order
// prefers the smaller one (DEGREVLEX, PRODUCT blocks) is stored as
// kTop - exponent. Under DEGREVLEX the row is the degree, then kTop minus the
// exponents from the last variable to the first: a comparison reads a few
// words, never sums, and needs no switch on the order.
//
// Rows stay linear: for monomials m | l, the row of (l / m) * t is
// row(l) - row(m) + row(t) word by word (modulo 2^32). Stored words are below
// 2^31; a result word with bit 31 set means the product does not fit 32 bits
// (an exponent or a degree of 2^31 or more), whichever the word's direction.
//
// The fast reduction core works on rows; Monom keeps the plain exponent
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
    static constexpr Word kTop = 0x7fffffffu;

    explicit MonomLayout(const Ring& ring);

    int numVars() const { return numVars_; }
    int words() const { return static_cast<int>(varOfWord_.size()); }
    // True when unequal exponent vectors never compare equal, i.e. the order
    // is a total order on monomials. A PRODUCT order whose blocks leave
    // variables out is not; the fast core then stays out of the way.
    bool total() const { return total_; }

    // True when word k holds kTop - exponent (greater exponent, smaller word).
    bool reversed(int k) const { return reversed_[static_cast<std::size_t>(k)]; }
    // The variable of exponent word k, -1 for a degree word.
    int varOfWord(int k) const { return varOfWord_[static_cast<std::size_t>(k)]; }
    // The variables [degreeFrom, degreeTo) whose exponents degree word k adds up.
    int degreeFrom(int k) const { return degreeFrom_[static_cast<std::size_t>(k)]; }
    int degreeTo(int k) const { return degreeTo_[static_cast<std::size_t>(k)]; }

    // Writes the row of the exponent vector; false when an exponent is
    // negative or a degree word would not stay below 2^31.
    bool encode(const std::int32_t* exps, Word* row) const;
    // The exponent vector of a row.
    void decode(const Word* row, std::int32_t* exps) const;

    // 1 if a > b, -1 if a < b, 0 if equal: the ring's compare on rows.
    int compare(const Word* a, const Word* b) const {
        const int n = words();
        for (int i = 0; i < n; ++i)
            if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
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
    std::vector<int> varOfWord_;             // variable of an exponent word, -1 for a degree word
    std::vector<int> degreeFrom_, degreeTo_; // variable range of each word's degree (degree words)
    std::vector<bool> reversed_;             // exponent word stored as kTop - exponent
};

} // namespace velmora
