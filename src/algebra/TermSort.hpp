// TermSort: puts terms given as (64-bit key, coefficient) with distinct keys
// in decreasing key order, for the hash reducer's companions, which are
// gathered in a hash table and sorted once at the end of every reduction.
//
// A companion's keys agree in most of their bits: the fields of a packed
// monomial are far wider than its exponents. Only the bits in which some
// keys differ are kept (gathered in order, which keeps the order of the
// keys), the term's index goes below them into the same 64-bit word, and a
// radix sort runs over those bits alone: on katsura7 four passes of eight-
// byte items instead of eight of twelve-byte ones. Terms whose differing
// bits and index do not fit one word are sorted by bytes, skipping the bytes
// in which all keys agree. Where the processor has a bit-gather instruction
// (BMI2's pext) the differing bits are gathered by it, one instruction a
// key instead of a shift and a mask per run.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace velmora {

class TermSort {
public:
    using Key = std::uint64_t;
    using Word = std::uint32_t;

    struct [[gnu::packed]] Term {
        Key key;
        Word coeff;
    };

    // Starts a new set of terms; the room of the last set is kept.
    void clear() {
        terms_.clear();
        differ_ = 0;
    }
    void reserve(std::size_t count) { terms_.reserve(count); }
    // Adds a term whose key differs from every key added since clear().
    void add(Key key, Word coeff) {
        if (!terms_.empty()) differ_ |= key ^ terms_.front().key;
        terms_.push_back({key, coeff});
    }
    // Starts a new set of the terms [first, last), whose keys are distinct.
    void assign(const Term* first, const Term* last) {
        terms_.assign(first, last);
        differ_ = 0;
        if (first == last) return;
        const Key front = first->key;
        for (const Term& t : terms_) differ_ |= t.key ^ front;
    }
    std::size_t size() const { return terms_.size(); }

    // Calls visit(key, coeff) for every term, the greatest key first.
    template <class Visit>
    void forEachDescending(Visit visit) {
        if (terms_.size() < kRadixFrom || !compact()) {
            sortTerms();
            for (const Term& t : terms_) visit(t.key, t.coeff);
            return;
        }
        sortItems();
        const Key indexMask = (Key{1} << indexBits_) - 1;
        for (std::size_t i = items_.size(); i-- > 0;) {
            const Term& t = terms_[items_[i] & indexMask];
            visit(t.key, t.coeff);
        }
    }

    // Lets go of room beyond `most` terms.
    void trim(std::size_t most);

    // Whether the gather instruction is used (where the processor has it);
    // off, the runs are gathered one by one. The result is the same.
    void useGatherInstruction(bool use) { pext_ = use && gatherInstruction(); }
    static bool gatherInstruction();

private:
    // A run of adjacent bits in which keys differ, and where it goes in the
    // gathered key.
    struct Run {
        int from = 0;
        int to = 0;
        Key mask = 0;
    };
    // Below this many terms a comparison sort wins.
    static constexpr std::size_t kRadixFrom = 1024;
    // More runs than this are joined across the narrowest gaps (the bits
    // there are equal in every key, so they only widen the sort).
    static constexpr std::size_t kMostRuns = 10;

    // Finds the runs; false when the gathered bits and the index do not
    // fit one word.
    bool compact();
    // Radix sort of items_ (gathered key, then the term's index) ascending.
    void sortItems();
    // Sorts terms_ descending by their whole keys.
    void sortTerms();
    Key gather(Key key) const {
        Key out = 0;
        for (const Run& r : runs_) out |= ((key >> r.from) & r.mask) << r.to;
        return out;
    }

    // Fills items_ with each term's gathered key above its index.
    void gatherItems();

    Key differ_ = 0;   // bits in which some key differs from the first
    Key gathered_ = 0; // the bits the runs take, joined gaps included
    bool pext_ = gatherInstruction();
    int bits_ = 0;      // gathered bits
    int indexBits_ = 0; // below them
    std::vector<Term> terms_;
    std::vector<Term> spareTerms_;
    std::vector<Run> runs_;
    std::vector<Key> items_;
    std::vector<Key> spare_;
    std::vector<std::uint32_t> counts_;
};

} // namespace velmora
