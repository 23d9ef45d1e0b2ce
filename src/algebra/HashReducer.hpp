// HashReducer: top-reduction with the polynomial being reduced held as a
// hash table from monomials to coefficients plus a max-heap of its
// monomials. A step p <- p - c*m*g adds each term of c*m*tail(g) with one
// table probe; only a monomial p does not have yet goes onto the heap. The
// lead is the heap's top (a cancelled monomial is skipped when it surfaces).
// A step then costs about the reducer's length, and the long polynomial
// being reduced is never walked or copied.
//
// A monomial is one 64-bit key whose unsigned order is the monomial order,
// so the table compares one word and the heap compares one word. The key is
// affine in the exponents, key(e) = base + sum of e_i * w_i, hence a
// product's key is a sum and a quotient's a difference (each field checked
// beforehand to stay in its bits). The tables and the elements' tails hold
// the key's code instead, the key times an odd constant modulo 2^64: one to
// one, so it names the monomial as well; a product's code is still a sum;
// and its top bits are the key's home slot (Fibonacci hashing), so a
// product costs an addition where it cost a multiplication as well.
//
// LEX packs the exponents, 64/n bits per variable (at most 30), x_0 in the
// top field. The graded orders put the degree in the top field and leave
// out the variable the degree determines: GLEX keeps x_0 .. x_{n-2} below
// it, DEGREVLEX keeps x_{n-1} .. x_1 below it as complements (the smaller
// exponent wins there).
//
// Companions are tables of their own without a heap, sorted once at the end:
// a step adds the multiple of each of the element's companions as it adds
// that of its tail. Tables of modest size are kept, emptied, from one
// reduction to the next (a syzygy run makes thousands of companions), and
// the forms are written back into room asked for once, exactly.
//
// The steps are those of ClassicReducer, in the same order (the one loop of
// ReductionLoop.hpp), and the result is the same polynomial. Whatever does
// not pack (other orders, an exponent beyond its field, more than 64
// variables' worth of bits) goes to GeobucketReducer from the step reached, which in turn leaves to the
// classic step what it cannot represent. Weyl and PBW products are made by
// the algebra's mulTerm and then added term by term. Of each basis element
// its leading inverse, per-variable tail maxima and its tail as one array of
// (key, coefficient) are kept: a step reads the reducer as one stream
// instead of chasing a term, a monomial and a coefficient per term. Nothing
// here touches the pools, and working arrays beyond a modest size are given
// back after each polynomial.
//
// A pair's s-polynomial is formed from those arrays too (loadSPoly): the
// leads cancel, and the two tails' products, each already in order, go
// into the table and into the stream that popLead merges with the heap's
// top, so that none of them is pushed or popped.
#pragma once

#include "algebra/FastMod.hpp"
#include "algebra/GeobucketReducer.hpp"
#include "algebra/Reducer.hpp"
#include "algebra/ReductionLoop.hpp"
#include "algebra/TermSort.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmora {

class HashReducer : public Reducer {
public:
    explicit HashReducer(Algebra& algebra);
    int reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) override;
    int reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                    std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) override;
    // Straight from the forms into the tables and back, companions too: no
    // linked term is made (unless a step has to be handed over).
    int reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                    const DivisorLookup& basis, const ReduceRequest& how) override;
    // The packed tail of the element's item is loaded as it is, and what is
    // left of it becomes the item of the result once it is listed.
    void elementReplaced(const DivisorLookup& basis, int k) override;
    // Copies the other hash reducer's item (same algebra, so the same keys).
    void shareElement(const DivisorLookup& basis, int k, const Reducer& from, const DivisorLookup& fromBasis,
                      int fromK) override;
    // Adds the two elements' packed tails, times their multipliers, to an
    // empty table: the leads cancel, and no term word is read.
    std::int32_t loadSPoly(const DivisorLookup& basis, int a, int b, const std::int32_t* lcm) override;
    std::int32_t loadedCompanions() const override { return spolyLoaded_ ? static_cast<std::int32_t>(loaded_) : 0; }
    std::int64_t loadedCompanionTerms() const override { return spolyLoaded_ ? loadedCompanionTerms_ : 0; }
    int reduceLoadedForms(std::vector<std::int32_t>& out, const DivisorLookup& basis,
                          const ReduceRequest& how) override;
    int reduceLoaded(std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                     const ReduceRequest& how) override;
    // Reads the element's packed tail, side by side, rather than its linked terms.
    int firstMultipleInTail(const DivisorLookup& basis, int k, const std::int32_t* exps, std::int64_t degree) override;

    // Unreduced sums (p < 2^15) are reduced in every slot after this many
    // additions to the tables instead of the bound's 2^33: lets a test see
    // that reducing them midway leaves the result as it was.
    void foldEvery(std::uint64_t additions) {
        foldEvery_ = std::max<std::uint64_t>(additions, 1);
        addsLeft_ = foldEvery_;
    }

protected:
    SyzPoly* reduceHeldElement(int k, int kept, const DivisorLookup& basis, const ReduceRequest& how,
                               int& steps) override;

private:
    using Key = std::uint64_t;
    using Code = std::uint64_t; // key * kCodeFactor
    using Word = std::uint32_t;
    using Sum = std::uint64_t;

public:
    // The representation's side of the reduction loop (ReductionLoop.hpp).
    struct Lead {
        Key key = 0;
        Word coeff = 0;
    };
    bool popLead(Lead& lead);
    int divisor(const Lead& lead, const DivisorLookup& basis, bool& fits);
    std::int64_t degree(const Lead& lead);
    void keep(const Lead& lead, ReductionState& at);
    bool step(const Lead& lead, int k, const DivisorLookup& basis);

private:
    // A term by its key (terms kept, in order).
    struct [[gnu::packed]] Packed {
        Key key;
        Word coeff;
    };
    // A companion's term, 12 bytes: a companion is read as one stream, and
    // its codes are added to the multiplier's as they are.
    struct [[gnu::packed]] Coded {
        Code code;
        Word coeff;
    };
    // An element's tail, read as streams: its codes in one array, its
    // coefficients in another, two bytes wide when the characteristic is
    // below 2^15 (the sums are lazy then) and four otherwise. A step reads
    // 10 bytes a term instead of 12, and the tails, most of a long run's
    // memory besides the polynomials, take a sixth less room.
    class Tail {
    public:
        // Emptied, to hold coefficients two bytes wide or four.
        void reset(bool narrow) {
            narrow_ = narrow;
            codes_.clear();
            narrowCoeffs_.clear();
            wideCoeffs_.clear();
        }
        void reserve(std::size_t terms) {
            codes_.reserve(terms);
            if (narrow_) narrowCoeffs_.reserve(terms);
            else wideCoeffs_.reserve(terms);
        }
        void push(Code code, Word coeff) {
            codes_.push_back(code);
            if (narrow_) narrowCoeffs_.push_back(static_cast<std::uint16_t>(coeff));
            else wideCoeffs_.push_back(coeff);
        }
        // The first `count` terms of another tail.
        void assignFirst(const Tail& from, std::size_t count);
        void shrink() {
            codes_.shrink_to_fit();
            narrowCoeffs_.shrink_to_fit();
            wideCoeffs_.shrink_to_fit();
        }
        std::size_t size() const { return codes_.size(); }
        bool empty() const { return codes_.empty(); }
        std::size_t bytes() const { return size() * (sizeof(Code) + (narrow_ ? 2 : sizeof(Word))); }
        bool narrow() const { return narrow_; }
        Code code(std::size_t i) const { return codes_[i]; }
        Word coeff(std::size_t i) const { return narrow_ ? narrowCoeffs_[i] : wideCoeffs_[i]; }
        const Code* codes() const { return codes_.data(); }
        const std::uint16_t* narrowCoeffs() const { return narrowCoeffs_.data(); }
        const Word* wideCoeffs() const { return wideCoeffs_.data(); }

    private:
        bool narrow_ = false;
        std::vector<Code> codes_;
        std::vector<std::uint16_t> narrowCoeffs_;
        std::vector<Word> wideCoeffs_;
    };
    // What a step needs of a basis element.
    struct Cached {
        std::uint64_t serial = 0;
        bool packs = false;                    // every exponent fits its field
        Word inverse = 0;                      // 1 / leading coefficient
        Key leadKey = 0;                       // when it packs
        std::int64_t mostDegree = 0;           // the tail's largest degree
        bool mostKnown = false;                // most is filled (else made when needed)
        bool fitByFields = false;              // a step was found to fit by `most` alone
        std::vector<std::int32_t> most;        // per variable, the tail's largest exponent
        Tail tail;                             // the tail's terms in order, when they pack
        std::vector<std::vector<Coded>> comps; // each companion's terms, when they pack
    };
    // 16 bytes: a wide sum needs no folding, and a slot's place is one
    // shift from its index.
    struct Slot {
        Code code; // kFreeCode for a free slot
        Sum sum;   // 0: cancelled, to be skipped when it surfaces (read by valueOf)
    };
    // With p < 2^15 a slot holds any sum congruent to its coefficient: a
    // step adds products (each below 2^30) without reducing them, and the
    // coefficient is reduced once, when its monomial surfaces. Each addition
    // to a table adds to a slot at most once; after kAddsBeforeFold of them
    // every slot is reduced, so that no sum passes 2^63 + p.
    static constexpr std::uint64_t kAddsBeforeFold = std::uint64_t{1} << 33;
    // No key is all ones: the top field never holds its largest value.
    static constexpr Key kFree = ~Key{0};
    // Odd, so that a code is one key's; the factor of Fibonacci hashing,
    // and its inverse modulo 2^64.
    static constexpr Key kCodeFactor = 0x9e3779b97f4a7c15u;
    static constexpr Key kKeyFactor = [] {
        // Newton's iteration doubles the bits of the inverse that are right.
        Key x = kCodeFactor;
        for (int i = 0; i < 6; ++i) x *= 2 - kCodeFactor * x;
        return x;
    }();
    static_assert(kCodeFactor * kKeyFactor == 1);
    static constexpr Code codeOf(Key key) { return key * kCodeFactor; }
    static constexpr Key keyOf(Code code) { return code * kKeyFactor; }
    static constexpr Code kFreeCode = kFree * kCodeFactor;
    // What the divisor search said of a monomial, kept across reductions:
    // the lookup's entries are only appended to while its generation
    // stays, so an earliest divisor stays the earliest, and a monomial
    // without one need only be tried against the entries appended since.
    // 12 bytes: 2 * element + 1 when the step fits the fields, 2 * element
    // when it does not, -1 - checked when none of the first `checked` divides.
    struct [[gnu::packed]] Divisor {
        Key key; // kFree for a free slot
        std::int32_t answer;
    };

    Cached& cached(const DivisorLookup& basis, int k);
    // Whether the step by element k (item c) of the lead in exps_ (of
    // total degree leadDegree) keeps every field inside its bits.
    bool fitsStep(Cached& c, const DivisorLookup& basis, int k, std::int64_t leadDegree);
    // Fills c.most from its packed terms.
    void findMost(Cached& c);
    // The total degree of a packed monomial.
    std::int64_t keyDegree(Key key);
    // What an entry's item was before it is made anew (its maxima go to
    // oldMost_): what itemReplaced compares the new one with.
    struct ItemBefore {
        bool hadItem;
        Key lead;
        std::int64_t mostDegree;
        bool fitByFields;
    };
    ItemBefore itemBefore(const Cached& c);
    // An item made anew for an entry (same lead) forgets the remembered
    // answers that the old one's steps may not bear out.
    void itemReplaced(Cached& c, const ItemBefore& before);
    // Under the graded orders: whether every variable kept in a key's fields
    // has in m at most its exponent in t (the one the degree determines is
    // not looked at), read from the two keys.
    class KeyFields {
    public:
        explicit KeyFields(const HashReducer& r);
        bool mayDivide(Key m, Key t) const;

    private:
        Key low_;         // the kept fields' bits
        Key borrows_ = 0; // the lowest bit of each field but the first, and the degree's
        bool complement_;
    };
    // The key of an exponent vector; false when it does not pack.
    bool pack(const std::int32_t* exps, Key& key) const;
    void unpack(Key key, std::int32_t* exps) const;
    // A code's home slot in a table of 2^(64 - shift) slots.
    static std::size_t homeOf(Code code, int shift) { return static_cast<std::size_t>(code >> shift); }
    std::size_t slotOf(Code code) const { return homeOf(code, shift_); }
    // The monomial's slot, or the free slot where it would go.
    Slot& find(Code code);
    // An empty table with room for `terms` terms, and an empty heap.
    void reset(std::size_t terms);
    void release();
    void grow();
    // The coefficient a slot stands for, and a product added to a slot.
    Word valueOf(const Slot& s) const {
        if (!lazy_) return static_cast<Word>(s.sum);
        return s.sum >> 32 == 0 ? mod_.reduce(static_cast<Word>(s.sum)) : static_cast<Word>(s.sum % mod_.p());
    }
    void accumulate(Slot& s, Word c) const { s.sum = lazy_ ? s.sum + c : mod_.add(static_cast<Word>(s.sum), c); }
    // One more addition to the tables; every slot is reduced when the
    // additions since the last time could pass the bound.
    void countAddition() {
        if (--addsLeft_ == 0) foldSums();
    }
    void foldSums();
    // Frees a slot (and closes the gap it leaves in its probe run).
    void erase(Slot& slot);
    void push(Key key);
    Key pop();
    // p += c * x^key.
    void add(Word c, Key key);
    // The next monomial of p with a non-zero coefficient; false when p is zero.
    bool popLead(Key& key, Word& coeff);
    // Writes the terms kept to at.done, and the lead held (if any) and every
    // live term into P, in order; the arrays are given back. `loaded`: the
    // linked terms of the stream (reduceHeldElement), whose monomials serve
    // the keys they share with the result.
    void writeBack(Poly& P, ReductionState& at, const Term* loaded = nullptr);
    // Loads P's terms; with `settled` (ReduceRequest) what is known of
    // their divisors goes into the remembered answers.
    bool load(const Poly& P, const DivisorLookup& basis, int settled);
    // Remembers that no lead before `settled` divides the monomial (key,
    // exps), and settles the rest of the question when few leads are left.
    void settle(Key key, const std::int32_t* exps, const DivisorLookup& basis, int settled);
    // Under the graded orders, with the hint `settled` (ReduceRequest): a
    // degree below which no lead divides a term of p, as the few leads left
    // all have larger degrees; 0 when there is none.
    std::int64_t settledBelowDegree(const DivisorLookup& basis, int settled) const;
    // p += c * x^key for a key p does not have, kept off the heap (a term of
    // the stream).
    void addLoaded(Word c, Key key);
    void clearStream();
    bool loadTerms(const std::int32_t* words, std::int32_t count);
    // As writeBack, as term words appended to out; returns how many.
    std::int32_t writeTerms(std::vector<std::int32_t>& out);
    // The loop's steps on what is loaded; when they throw, what the
    // polynomial had become is written back into `restore` (when given; else
    // the table is just emptied) before the error goes on.
    LoopEnd run(const DivisorLookup& basis, const ReduceRequest& how, ReductionState& at, Poly* restore);
    void prepare(const DivisorLookup& basis);
    // The remembered answer for a monomial, claimed empty when it has none.
    Divisor& divisorOf(Key key);
    // The most slots the remembered answers may take, for the tails held now.
    std::size_t divisorSlotsAllowed() const;
    void forgetDivisors(std::size_t slots);
    // p += gamma * m * tail(g) for the commutative product, m given by its code.
    void addTail(const Tail& tail, Word gamma, Code mCode);
    // Loading an s-polynomial into an empty table with room for its terms:
    // the products of the first tail, all new, go into the table and, in
    // order, into the stream; those of the second, which meet each of p's
    // monomials once at most, into the table, their new monomials (in
    // order) into newKeys_. addTailCounting returns by how many p's live
    // terms grew (a product that cancels the term it meets takes one away).
    void loadStream(const Tail& tail, Word gamma, Code mCode);
    std::int64_t addTailCounting(const Tail& tail, Word gamma, Code mCode);
    // Whether every product of the monomial m (exponents, total degree) and
    // a tail term of c stays inside the fields.
    bool tailFits(Cached& c, const std::int32_t* m, std::int64_t degree);
    // Loads the s-polynomial's companions from both elements' items (the
    // multipliers' codes and coefficients given); false when they do not
    // pack. Sets loadedCompanionTerms_.
    bool loadSPolyCompanions(const Cached& ca, const Cached& cb, std::int32_t count, Word fa, Code ma, Word fb,
                             Code mb);
    // The steps of reduceForms and reduceLoadedForms on what is loaded,
    // then finishForms.
    int runForms(std::int32_t companions, std::vector<std::int32_t>& out, const DivisorLookup& basis,
                 const ReduceRequest& how);
    // What follows the steps of reduceForms and reduceLoadedForms: the
    // result's forms, companions and all, appended to out at once.
    int finishForms(LoopEnd end, ReductionState& at, std::int32_t companions, std::vector<std::int32_t>& out,
                    const DivisorLookup& basis, const ReduceRequest& how);
    // What follows the steps of reduceTerms and reduceLoaded: the result's
    // term words, by way of the next representation after a handover.
    int finishTerms(LoopEnd end, ReductionState& at, std::vector<std::int32_t>& out, std::int32_t& outCount,
                    const DivisorLookup& basis, const ReduceRequest& how);
    // The Weyl and PBW step, on the main polynomial and the first
    // `companions` companions; false (nothing added) when a monomial does
    // not pack.
    bool algebraStep(const SyzPoly& g, Word c, const std::int32_t* leadExps, int companions);
    // A companion of p while it is loaded: a table of its terms, without a
    // heap (nothing is taken off a companion; it is sorted once, at the end).
    // Between reductions every table is empty (used 0, every slot free).
    struct Companion {
        std::vector<Slot> slots;
        std::size_t used = 0;
        int shift = 0;
    };
    // The terms are read as terms.code(i), terms.coeff(i), and asked for
    // ahead by terms.prefetch(i).
    template <bool Lazy, class Terms, class OnNew>
    void addProducts(std::vector<Slot>& slots, std::size_t& used, int& shift, const Terms& terms, Word gamma,
                     Code mCode, OnNew onNew);
    // A product whose monomial p does not have, put in the free slot that
    // ends its probe run (onNew is told); true when the table grew.
    template <class OnNew>
    [[gnu::noinline]] bool placeNew(Slot& free, std::vector<Slot>& slots, std::size_t& used, int& shift, Code code,
                                    Word c, OnNew& onNew);
    static void growTable(std::vector<Slot>& slots, int& shift);
    void addCompanion(Companion& to, const std::vector<Coded>& terms, Word gamma, Code mCode);
    // As addCompanion, returning how many terms with a non-zero coefficient
    // the companion gained (less those that cancelled).
    std::int64_t addCompanionCounting(Companion& to, const std::vector<Coded>& terms, Word gamma, Code mCode);
    void addCompanionTerm(Companion& to, Word c, Key key);
    // Companion k's table, empty, with room for about `terms` terms.
    Companion& freshCompanion(std::size_t k, std::size_t terms);
    // Makes room for `count` companions; none is loaded yet.
    void startCompanions(std::size_t count);
    // Loads p's companions; false when a monomial does not pack.
    bool loadCompanions(const SyzPoly& p);
    // The same from `count` message forms.
    bool loadCompanionForms(const std::int32_t* forms, std::int32_t count);
    // The terms of p held in the table whose coefficient is not zero.
    std::size_t liveTerms();
    // Calls take(key, coeff) for each of a companion's terms whose
    // coefficient is not zero, leaving its table empty (a large one is
    // given back).
    template <class Take>
    void drainCompanion(Companion& c, Take take);
    // Takes a companion's terms out into sort_.
    void takeCompanion(Companion& c);
    // Empties a companion's table; a large one is given back.
    static void emptyCompanion(Companion& c);
    // Takes every loaded companion's terms out into taken_; returns how many.
    std::size_t takeCompanionsOut();
    // Appends the message form of each companion taken out to out, in order.
    void writeTakenForms(std::vector<std::int32_t>& out);
    // Appends the message form of the terms in sort_ to out.
    void writeSortedForm(std::vector<std::int32_t>& out);
    // Writes the companions back into p (sorted) and empties the tables.
    void writeCompanions(SyzPoly& p);
    void dropCompanions();

    Algebra& algebra_;
    FastMod mod_;
    GeobucketReducer general_;
    int n_;
    bool lazy_ = false; // slots hold unreduced sums (p < 2^15)
    std::uint64_t foldEvery_ = kAddsBeforeFold;
    std::uint64_t addsLeft_ = kAddsBeforeFold; // until every slot is reduced
    int bits_ = 0;                             // per variable; 0 when keys cannot be used
    std::int64_t limit_ = 0;                   // every exponent stays below it
    std::int64_t degreeLimit_ = 0;             // and every degree, for the graded orders
    bool graded_ = false;
    bool complement_ = false;  // DEGREVLEX: fields hold limit_ - e
    Key base_ = 0;             // key(1)
    std::vector<Key> weight_;  // w_i
    std::vector<int> shiftOf_; // each kept variable's field, -1 for the one left out
    int degreeShift_ = 0;      // the degree's field
    int leftOut_ = -1;         // the variable the degree determines
    std::vector<Cached> cache_;
    std::vector<Slot> table_;
    std::size_t used_ = 0; // occupied slots
    int shift_ = 0;        // 64 - log2(table size)
    std::vector<Key> heap_;
    std::vector<std::int32_t> exps_;
    // The terms of a Weyl or PBW step's products, one after another, and
    // where each product ends (the main polynomial's first).
    std::vector<Key> keys_;
    std::vector<Word> coeffs_;
    std::vector<std::size_t> productEnds_;
    std::vector<Divisor> divisors_;
    std::size_t divisorsUsed_ = 0;
    int divisorShift_ = 0;
    std::uint64_t divisorsGeneration_ = 0; // of the lookup they were found in
    // The loop's lead: whether it is held (taken off, not yet kept or
    // cancelled), and what divisor() found out about it for step().
    Lead held_;
    bool holding_ = false;
    bool unpacked_ = false; // exps_ holds the lead's exponents
    // Complete reduction: the irreducible leads taken off, in order.
    std::vector<Packed> kept_;
    std::int64_t sincePoll_ = 0;        // work since the stop was polled, across reductions
    std::vector<Companion> companions_; // the first loaded_ are p's, while loaded
    std::size_t loaded_ = 0;
    TermSort sort_; // a companion being written back
    // Every companion's terms taken out of its table, one after another,
    // and where each ends: counted before the answer's room is asked for.
    std::vector<TermSort::Term> taken_;
    std::vector<std::size_t> takenEnds_;
    std::vector<std::int32_t> chunk_;   // its term words on their way out
    std::vector<std::int32_t> oldMost_; // cached(): the replaced item's maxima
    // What the last reduceHeldElement left, packed, for elementReplaced:
    // the result (not owned; only compared), its first term, and its tail.
    const SyzPoly* heldResult_ = nullptr;
    const Term* heldFirst_ = nullptr;
    Key heldLead_ = 0;
    Word heldInverse_ = 0;
    Tail heldTail_;
    std::vector<std::int32_t> scratch_; // exponents unpacked outside a step
    // Terms loaded in order (reduceHeldElement) stay off the heap: popLead
    // takes them in turn with the heap's top, from streamNext_ to
    // streamEnd_ (both null without a stream). Each with whether the
    // caller's hint shows that no lead divides it (leadSettled_ for the
    // lead taken off last, until divisor() reads it).
    std::vector<Key> streamKeys_;
    std::vector<std::uint8_t> streamSettled_;
    const Key* streamNext_ = nullptr;
    const Key* streamEnd_ = nullptr;
    bool leadSettled_ = false;
    // loadSPoly loaded the table, and nothing has used it since.
    bool spolyLoaded_ = false;
    std::vector<Key> newKeys_;
    std::int64_t loadedCompanionTerms_ = 0; // of what loadSPoly loaded
};

} // namespace velmora
