// DivisorLookup: the leading monomials of a list of polynomials, in list
// order, each with a divisibility mask, answering "which is the earliest
// element whose lead divides m". A mask holds, for each variable, a few bits
// "exponent > j"; when a lead divides m its mask is inside m's, so most
// elements are passed over after one AND and never have their exponents read.
//
// The lookup refers to the polynomials, it does not own them. sync() brings
// it in line with the list before use; an element must not change while it
// is listed (the basis of a run never does).
#pragma once

#include "core/PolyTypes.hpp"
#include "core/Ring.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

class DivisorLookup {
public:
    explicit DivisorLookup(const Ring& ring);

    // Makes entry i refer to s (whose main polynomial is not zero), with the
    // sugar degree `sugar`, when it does not already; cheap when nothing
    // changed.
    void sync(int i, const SyzPoly* s, std::int64_t sugar = 0);
    // Keeps the first `size` entries.
    void truncate(int size);
    // Takes entry i out; the later ones move up one place and keep their
    // serials, so that what is cached per entry need not be made again.
    void erase(int i);

    int size() const { return static_cast<int>(entries_.size()); }
    int numVars() const { return numVars_; }
    const SyzPoly& element(int i) const { return *entries_[static_cast<std::size_t>(i)].syz; }
    // A number that changes whenever entry i is made to refer to another
    // polynomial (or its lead changed), and stays when the entry only moves
    // (erase): the key of anything cached per entry.
    std::uint64_t serial(int i) const { return entries_[static_cast<std::size_t>(i)].serial; }
    // Number of terms of element i's main polynomial.
    int length(int i) const { return entries_[static_cast<std::size_t>(i)].length; }
    // Total degree of element i's leading monomial.
    std::int64_t leadDegree(int i) const { return entries_[static_cast<std::size_t>(i)].leadDegree; }
    // Sugar degree of element i, as given to sync.
    std::int64_t sugar(int i) const { return entries_[static_cast<std::size_t>(i)].sugar; }

    // Index of the earliest element whose leading monomial divides the
    // monomial with these exponents, or -1; `from` skips elements known not to.
    int firstDivisor(const std::int32_t* exps) const { return firstDivisor(exps, mask(exps)); }
    int firstDivisor(const std::int32_t* exps, std::uint64_t maskOfExps, int from = 0) const;
    // The same without masks, for the few elements from `from` on.
    int firstDivisorPlain(const std::int32_t* exps, int from) const;

    // Changes whenever an entry's lead changes or an entry is removed,
    // never when one is appended or made to refer to another polynomial
    // with the same lead, and is never the same for two lookups that
    // differ in the leads of their common first entries: an answer about
    // the first k entries holds as long as the generation stays (what is
    // cached of an entry's other terms goes by its serial).
    std::uint64_t generation() const { return generation_; }

    // The mask of an exponent vector.
    std::uint64_t mask(const std::int32_t* exps) const;

private:
    struct Entry {
        const SyzPoly* syz;
        const Term* lead; // the lead term the entry was made from
        std::uint64_t serial;
        int length;
        std::int64_t leadDegree;
        std::int64_t sugar;
    };

    int numVars_;
    int bitsPerVar_;
    std::vector<std::uint64_t> fieldMasks_; // e low bits set, e = 0 .. bitsPerVar_
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> masks_;   // one per entry, scanned first
    std::vector<std::int32_t> leadExps_; // numVars_ per entry
    std::uint64_t nextSerial_ = 1;
    std::uint64_t generation_;
};

// The slot for entry k of `basis` in a cache kept per entry (each item with
// a `serial`), made to fit the lookup: an item that moved up with its entry
// (DivisorLookup::erase) is brought along. The caller fills the item when
// its serial is not basis.serial(k).
template <class Item>
Item& cacheSlot(std::vector<Item>& cache, const DivisorLookup& basis, int k) {
    const auto at = static_cast<std::size_t>(k);
    if (cache.size() < static_cast<std::size_t>(basis.size())) cache.resize(static_cast<std::size_t>(basis.size()));
    const std::uint64_t serial = basis.serial(k);
    if (cache[at].serial != serial) {
        // Entries only move up, so a moved item lies further on.
        for (std::size_t j = at + 1; j < cache.size(); ++j) {
            if (cache[j].serial != serial) continue;
            std::swap(cache[at], cache[j]);
            break;
        }
    }
    return cache[at];
}

} // namespace velmora
