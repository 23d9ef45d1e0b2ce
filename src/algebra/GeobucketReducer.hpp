// GeobucketReducer: top-reduction with the polynomial being reduced held in
// geobuckets (Yan): sorted arrays of rows whose capacities grow by a factor
// of four. A step p <- p - c*m*g writes c*m*tail(g) once into a scratch array
// and merges it into the smallest bucket that holds it; a bucket that grows
// past its capacity is merged into the next. A step then costs about the
// length of g times a few levels instead of a walk over all of p, and p's
// lead is found by comparing the buckets' first rows.
//
// A row is the coefficient followed by the monomial's MonomLayout words, so
// comparing two terms reads a few words. Basis elements are turned into rows
// once and kept (with the inverse of their leading coefficient), keyed by
// the lookup's serial. Nothing here touches the pools: rows live in arrays
// that keep their room from step to step.
//
// The steps are those of ClassicReducer, in the same order (the one loop of
// ReductionLoop.hpp), and the result is the same polynomial. Whatever this
// reducer cannot represent it hands to ClassicReducer from the step it has
// reached: companions (count > 0), an
// order that is not total on monomials, and a row whose words would not stay
// below 2^31 (a product whose exponent or degree does not fit); the classic
// step then makes the product, or fails with the exponent overflow. Weyl and
// PBW products are made by the algebra's mulTerm and then merged as rows.
#pragma once

#include "algebra/Reducer.hpp"
#include "algebra/ReductionLoop.hpp"
#include "core/MonomLayout.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class GeobucketReducer : public Reducer {
public:
    using Word = MonomLayout::Word;

    explicit GeobucketReducer(Algebra& algebra);
    int reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) override;
    int reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                    std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) override;
    int reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                    const DivisorLookup& basis, const ReduceRequest& how) override {
        return reduceFormsLinked(algebra_, forms, companions, out, basis, how);
    }
    // Continues a reduction handed over by a faster representation; the
    // terms done so far stay in `state`.
    int finish(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how, ReductionState& state);

    // The representation's side of the reduction loop (ReductionLoop.hpp);
    // the lead itself is held in lead_.
    struct Lead {};
    bool popLead(Lead&);
    int divisor(const Lead&, const DivisorLookup& basis, bool& fits);
    std::int64_t degree(const Lead&) const;
    void keep(const Lead&, ReductionState& at);
    bool step(const Lead&, int k, const DivisorLookup& basis);

    // An array of words that grows without clearing what it gains; rows are
    // written before they are read.
    class RowBuffer {
    public:
        Word* data() { return data_.get(); }
        const Word* data() const { return data_.get(); }
        std::size_t size() const { return size_; }
        // Room for n words, keeping the first `keep` of them.
        Word* reserve(std::size_t n, std::size_t keep = 0);
        void setSize(std::size_t n) { size_ = n; }
        void swap(RowBuffer& other) noexcept {
            data_.swap(other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }

    private:
        std::unique_ptr<Word[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    // The word-count specific loops (merge, product), chosen once per ring.
    struct Kernels;

private:
    struct Bucket {
        RowBuffer rows;
        std::size_t head = 0; // word offset of the first live row
        bool empty() const { return head == rows.size(); }
        void clear() {
            rows.setSize(0);
            head = 0;
        }
    };
    struct Cached {
        std::uint64_t serial = 0;
        bool usable = false; // false when a row did not fit the layout
        Word inverse = 0;    // 1 / leading coefficient
        std::vector<Word> rows;
    };

    std::size_t termsOf(const Bucket& b) const { return (b.rows.size() - b.head) / stride_; }
    // Rows of P appended to out; false when a monomial does not fit.
    bool toRows(const Poly& P, std::vector<Word>& out) const;
    const Cached& cached(const DivisorLookup& basis, int k);
    // Merges `count` sorted rows into the buckets.
    void addRows(const Word* rows, std::size_t count);
    // Takes p's leading term out of the buckets into lead_; false when p is zero.
    bool popLeadRow();
    // Writes lead_ (when withLead) and everything in the buckets into P, in order.
    void writeBack(Poly& P, bool withLead);
    Term* termOf(const Word* row);
    // The Weyl and PBW product c*m*g through the algebra's mulTerm, its lead
    // left out, into scratch_; false when a row does not fit.
    bool algebraProduct(const SyzPoly& g, Word c, const std::int32_t* leadExps);

    Algebra& algebra_;
    MonomLayout layout_;
    ClassicReducer classic_;
    const Kernels* kernels_;
    std::uint32_t p_;
    double inverseP_;
    std::size_t words_;  // layout words per monomial
    std::size_t stride_; // words per row: coefficient and layout words
    std::vector<Bucket> buckets_;
    std::vector<Cached> cache_;
    std::vector<Word> lead_;       // one row
    std::vector<Word> multiplier_; // row(lead) - row(lead of g), word by word
    std::vector<Word> scratch_;
    RowBuffer merged_;
    RowBuffer gathered_;
    std::vector<std::int32_t> exps_; // the lead's exponents, from divisor()
    bool holding_ = false;           // lead_ taken off, not yet kept or cancelled
};

} // namespace velmora
