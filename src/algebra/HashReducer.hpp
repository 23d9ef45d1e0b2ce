// HashReducer: top-reduction with the polynomial being reduced held as a
// hash table from monomials to coefficients plus a max-heap of its
// monomials. A step p <- p - c*m*g adds each term of c*m*tail(g) with one
// table look-up; only a monomial p does not have yet goes onto the heap. The
// lead is the heap's top (a cancelled monomial is skipped when it surfaces).
// A step then costs about the reducer's length, and the long polynomial
// being reduced is never walked or copied.
//
// Monomials are MonomLayout rows; a row's hash is linear in its words, so
// the hash of m*t is hash(m) + hash(t) and a product term is hashed with one
// addition. A product row is made straight from the reducer's exponents;
// of each basis element only the inverse of its leading coefficient and one
// row for the overflow check are kept, keyed by the lookup's serial, so the
// basis is not stored twice. Nothing here touches the pools, and the working
// arrays are given back after each polynomial.
//
// The steps are those of ClassicReducer, in the same order, and the result
// is the same polynomial. Whatever this reducer cannot represent it hands to
// ClassicReducer from the step it has reached: companions (count > 0), an
// order that is not total on monomials, and a row whose words would not stay
// below 2^31 (a product whose exponent or degree does not fit); the classic
// step then makes the product, or fails with the exponent overflow. Weyl and
// PBW products are made by the algebra's mulTerm and then added term by term.
#pragma once

#include "algebra/Reducer.hpp"
#include "core/MonomLayout.hpp"

#include <cstdint>
#include <vector>

namespace velmora {

class HashReducer : public Reducer {
public:
    using Word = MonomLayout::Word;

    explicit HashReducer(Algebra& algebra);
    int topReduce(SyzPoly& p, const DivisorLookup& basis) override;

private:
    // What a step needs of a basis element besides its terms, kept per
    // element: a few words, so the basis is not held twice.
    struct Cached {
        std::uint64_t serial = 0;
        bool usable = false;        // false when a monomial did not fit the layout
        Word inverse = 0;           // 1 / leading coefficient
        // Per word, the tail's value that comes closest to not fitting a
        // product (the largest, or the smallest of a reversed word): one row
        // checks a whole step.
        std::vector<Word> extreme;
    };
    // How each layout word is made from the exponents.
    struct WordRecipe {
        int var;                    // exponent word: its variable; -1 for a degree word
        bool reversed;              // kTop - exponent
        int from, to;               // degree word: prefix-sum bounds
    };
    struct Slot {
        Word hash;
        std::uint32_t entry;        // monomial index + 1, 0 for a free slot
    };

    std::size_t stride() const { return words_ + 1; }
    Word& coeffOf(std::uint32_t i) { return arena_[static_cast<std::size_t>(i) * stride()]; }
    Word coeffOf(std::uint32_t i) const { return arena_[static_cast<std::size_t>(i) * stride()]; }
    const Word* monom(std::uint32_t i) const { return arena_.data() + static_cast<std::size_t>(i) * stride() + 1; }
    std::size_t slotOf(Word h) const { return static_cast<std::size_t>((h * 0x9e3779b1u) >> shift_); }
    Word hashOf(const Word* row) const;
    bool greater(std::uint32_t a, std::uint32_t b) const { return layout_.compare(monom(a), monom(b)) > 0; }
    const Cached& cached(const DivisorLookup& basis, int k);
    // Empties the table, the heap and the arena.
    void reset();
    // p += c * x^row (c non-zero), row hashed to h.
    template <int W>
    void add(Word c, const Word* row, Word h);
    void grow();
    // Drops the dead monomials from the arena, the table and the heap.
    void compact();
    void push(std::uint32_t i);
    std::uint32_t pop();
    // The next monomial of p with a non-zero coefficient, out of the heap;
    // false when p is zero.
    bool popLead(std::uint32_t& lead);
    // Writes the lead (when given) and every live term into P, in order.
    void writeBack(Poly& P, const std::uint32_t* lead);
    // Adds P's terms; false when a monomial does not fit.
    bool load(const Poly& P);
    // p += gamma * m * tail(g), row(lead) - row(lead of g) in multiplier_.
    template <int W>
    void addProduct(const Poly& g, Word gamma);
    // The Weyl and PBW step: c*m*g through the algebra's mulTerm, its lead
    // left out, added term by term; false when a monomial does not fit.
    bool algebraStep(const SyzPoly& g, Word c, const std::int32_t* leadExps);

    Algebra& algebra_;
    MonomLayout layout_;
    ClassicReducer classic_;
    Word p_;
    std::size_t words_;
    void (HashReducer::*addProduct_)(const Poly&, Word);
    std::vector<WordRecipe> recipe_;
    bool degRevLex_ = false;           // rows are the degree and the reversed exponents
    std::vector<Word> weights_;        // hash weight of each word
    std::vector<Cached> cache_;
    std::vector<Word> arena_;          // per monomial of p: coefficient (0: cancelled), then its row
    std::uint32_t count_ = 0;          // monomials in the arena
    std::vector<Slot> table_;
    int shift_;                        // 32 - log2(table size)
    std::vector<std::uint32_t> heap_;  // monomial indices, the greatest first
    std::vector<Word> row_;            // one product monomial
    std::vector<Word> multiplier_;     // row(lead) - row(lead of g), word by word
    std::vector<Word> rows_;           // rows of a Weyl or PBW product
    std::vector<Word> base_;           // multiplier_ plus kTop on reversed words
    std::vector<std::int32_t> exps_;
};

} // namespace velmora
