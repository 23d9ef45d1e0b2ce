// HashReducer: top-reduction with the polynomial being reduced held as a
// hash table from monomials to coefficients plus a max-heap of its
// monomials. A step p <- p - c*m*g adds each term of c*m*tail(g) with one
// table probe; only a monomial p does not have yet goes onto the heap. The
// lead is the heap's top (a cancelled monomial is skipped when it surfaces).
// A step then costs about the reducer's length, and the long polynomial
// being reduced is never walked or copied.
//
// A monomial is its exponents packed into one 64-bit key, 64/n bits per
// variable (at most 30), so the key is the monomial itself: a probe compares one word
// and a product's key is a sum (each field checked beforehand to stay in its
// bits). The heap orders (degree, key): the variable the order looks at
// first sits in the key's top field, so LEX, GLEX and DEGREVLEX compare two
// integers.
//
// The steps are those of ClassicReducer, in the same order, and the result
// is the same polynomial. Whatever does not pack (other orders, companions,
// an exponent beyond its field, more than 64 variables' worth of bits) goes
// to GeobucketReducer from the step reached, which in turn leaves to the
// classic step what it cannot represent. Weyl and PBW products are made by
// the algebra's mulTerm and then added term by term. Of each basis element
// its leading inverse, per-variable tail maxima and its tail as one array of
// (key, coefficient) are kept: a step reads the reducer as one stream
// instead of chasing a term, a monomial and a coefficient per term. Nothing
// here touches the pools, and the working arrays are given back after each
// polynomial.
#pragma once

#include "algebra/GeobucketReducer.hpp"
#include "algebra/Reducer.hpp"

#include <cstdint>
#include <vector>

namespace velmora {

class HashReducer : public Reducer {
public:
    explicit HashReducer(Algebra& algebra);
    int topReduce(SyzPoly& p, const DivisorLookup& basis, std::int64_t* work) override;

private:
    using Key = std::uint64_t;
    using Word = std::uint32_t;

    // 12 bytes: the degree is read off the key, and only for a new monomial.
    struct [[gnu::packed]] Packed {
        Key key;
        Word coeff;
    };
    // What a step needs of a basis element.
    struct Cached {
        std::uint64_t serial = 0;
        bool packs = false;               // every exponent fits its field
        Word inverse = 0;                 // 1 / leading coefficient
        Key leadKey = 0;                  // when it packs
        std::vector<std::int32_t> most;   // per variable, the tail's largest exponent
        std::vector<Packed> tail;         // the tail's terms in order, when they pack
    };
    // 12 bytes: the table is the largest thing a long reduction holds.
    struct [[gnu::packed]] Slot {
        Key key;                          // kFree for a free slot
        Word coeff;                       // 0: cancelled, to be skipped when it surfaces
    };
    struct [[gnu::packed]] HeapEntry {
        Word degree;
        Key order;                        // the key, or its complement where smaller wins
    };
    // No key is all ones: a field never holds its largest value.
    static constexpr Key kFree = ~Key{0};

    const Cached& cached(const DivisorLookup& basis, int k);
    // The key and degree of an exponent vector; false when it does not pack.
    bool pack(const std::int32_t* exps, Key& key, std::uint64_t& degree) const;
    void unpack(Key key, std::int32_t* exps) const;
    HeapEntry entryOf(Key key, std::uint64_t degree) const {
        return {static_cast<Word>(degree), reversedKeys_ ? ~key : key};
    }
    Key keyOf(const HeapEntry& e) const { return reversedKeys_ ? ~e.order : e.order; }
    // The sum of the key's fields when the order is graded, else 0.
    std::uint64_t degreeOf(Key key) const;
    std::size_t slotOf(Key key) const { return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15u) >> shift_); }
    Slot& find(Key key);
    void reset();
    void release();
    void grow();
    // Frees a slot (and closes the gap it leaves in its probe run).
    void erase(Slot& slot);
    void push(const HeapEntry& e);
    HeapEntry pop();
    // p += c * x^key.
    void add(Word c, Key key, std::uint64_t degree);
    // The next monomial of p with a non-zero coefficient; false when p is zero.
    bool popLead(Key& key, Word& coeff);
    // Writes the lead (when given) and every live term into P, in order.
    void writeBack(Poly& P, const Key* leadKey, Word leadCoeff);
    bool load(const Poly& P);
    // p += gamma * m * tail(g) for the commutative product, m given by its key.
    void addTail(const std::vector<Packed>& tail, Word gamma, Key mKey);
    // The Weyl and PBW step; false (nothing added) when a monomial does not pack.
    bool algebraStep(const SyzPoly& g, Word c, const std::int32_t* leadExps);

    Algebra& algebra_;
    GeobucketReducer general_;
    int n_;
    int bits_ = 0;                        // per variable; 0 when keys cannot be used
    std::vector<int> shiftOf_;            // bit position of each variable's field
    bool graded_ = false;
    bool reversedKeys_ = false;           // DEGREVLEX: the smaller key is the greater monomial
    std::vector<Cached> cache_;
    std::vector<Slot> table_;
    std::size_t used_ = 0;                // occupied slots
    int shift_ = 0;                       // 64 - log2(table size)
    std::vector<HeapEntry> heap_;
    std::vector<std::int32_t> exps_;
    std::vector<std::int32_t> gLead_;
    std::vector<Key> keys_;               // keys of a Weyl or PBW product
    std::vector<std::uint64_t> degrees_;
};

} // namespace velmora
