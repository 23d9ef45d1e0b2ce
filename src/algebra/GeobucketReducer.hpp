// GeobucketReducer: top-reduction with the polynomial being reduced held in
// geobuckets (Yan): sorted arrays of rows whose capacities grow by a factor
// of four. A step p <- p - c*m*g writes c*m*tail(g) once into a scratch array
// and merges it into the smallest bucket that holds it; a bucket that grows
// past its capacity is merged into the next. A step then costs about the
// length of g times a few levels instead of a walk over all of p, and p's
// lead is found by comparing the buckets' first rows.
//
// Rows are the coefficient followed by the monomial's MonomLayout words, so
// comparing two terms reads a few words and needs no degree sums. Basis
// elements are turned into rows once and kept, keyed by the lookup's serial.
//
// The steps are those of ClassicReducer, in the same order, and the result
// is the same polynomial. Whatever this reducer cannot represent it hands to
// ClassicReducer from the step it has reached: companions (count > 0), an
// order that is not total on monomials, and a row whose words would not stay
// below 2^31 (a product whose exponent or degree does not fit); the classic
// step then makes the product, or fails with the exponent overflow.
// Weyl and PBW products are made by the algebra's mulTerm and then merged.
#pragma once

#include "algebra/Reducer.hpp"
#include "core/MonomLayout.hpp"

#include <cstdint>
#include <vector>

namespace velmora {

class GeobucketReducer : public Reducer {
public:
    explicit GeobucketReducer(Algebra& algebra);
    int topReduce(SyzPoly& p, const DivisorLookup& basis) override;

private:
    using Word = MonomLayout::Word;

    struct Bucket {
        std::vector<Word> rows;
        std::size_t head = 0;       // word offset of the first live row
        std::size_t terms(int stride) const { return (rows.size() - head) / static_cast<std::size_t>(stride); }
        bool empty() const { return head == rows.size(); }
        void clear() {
            rows.clear();
            head = 0;
        }
    };
    struct Cached {
        std::uint64_t serial = 0;
        bool usable = false;        // false when a row did not fit the layout
        std::vector<Word> rows;
    };

    // Rows of P into out (appended); false when a monomial does not fit.
    bool toRows(const Poly& P, std::vector<Word>& out) const;
    const Cached& cached(const DivisorLookup& basis, int k);
    // Merges rows [a, a+na) and [b, b+nb) (terms) into out, adding equal
    // monomials and dropping zero sums.
    void merge(const Word* a, std::size_t na, const Word* b, std::size_t nb, std::vector<Word>& out) const;
    // Adds `count` sorted rows of scratch_ to the buckets.
    void addRows(const Word* rows, std::size_t count);
    // Takes p's leading term out of the buckets into lead_; false when p is zero.
    bool popLead();
    // Writes lead_ (when withLead) and everything in the buckets back into P, in order.
    void writeBack(Poly& P, bool withLead);
    // Makes c*m*tail(g) into scratch_ for the commutative product; false when a
    // word would not fit.
    bool commutativeProduct(const Cached& g, Word c, const Word* m);
    // The same for the Weyl and PBW products, through the algebra's mulTerm.
    bool algebraProduct(const SyzPoly& g, Word c, const std::int32_t* leadExps);

    Algebra& algebra_;
    MonomLayout layout_;
    ClassicReducer classic_;
    std::uint32_t p_;
    int stride_;                    // words per row: coefficient and layout words
    std::vector<Bucket> buckets_;
    std::vector<Cached> cache_;
    std::vector<Word> lead_;        // one row
    std::vector<Word> multiplier_;  // layout words of m
    std::vector<Word> scratch_;
    std::vector<Word> merged_;
    std::vector<std::int32_t> exps_;
};

} // namespace velmora
