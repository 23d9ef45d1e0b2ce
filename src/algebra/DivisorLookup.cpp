/*
 * sync copies each listed lead into flat arrays, one mask and one exponent row per entry, so the
 * divisor searches read contiguous memory instead of following the polynomials; truncate and erase
 * shrink those arrays in step with entries_. Serials come from a counter of each lookup.
 * Generations come from one atomic counter for the whole process, so no two lookups ever share
 * one.
 */
#include "algebra/DivisorLookup.hpp"

#include "algebra/Algebra.hpp"
#include "core/Assert.hpp"

#include <algorithm>
#include <atomic>

namespace velmora {

namespace {

std::uint64_t newGeneration() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// Each variable gets an equal share of the 64 mask bits, at most 32: with 3 variables that is 21
// bits each. With more than 64 variables it is 0 bits, so every mask is 0 and the mask test lets
// every entry through to the exact check.
DivisorLookup::DivisorLookup(const Ring& ring)
    : numVars_(ring.numVars()), bitsPerVar_(ring.numVars() > 0 ? std::min(64 / ring.numVars(), 32) : 0),
      generation_(newGeneration()) {
    // fieldMasks_[e] has its e low bits set, e.g. fieldMasks_[3] = 0b111.
    for (int e = 0; e <= bitsPerVar_; ++e) fieldMasks_.push_back((std::uint64_t{1} << e) - 1);
}

std::uint64_t DivisorLookup::mask(const std::int32_t* exps) const {
    std::uint64_t m = 0;
    int bit = 0;
    for (int i = 0; i < numVars_; ++i, bit += bitsPerVar_) {
        // Bits j = 0 .. e-1 of the variable's field: "exponent > j".
        const std::int32_t e = std::clamp(exps[i], 0, bitsPerVar_);
        m |= fieldMasks_[static_cast<std::size_t>(e)] << bit;
    }
    return m;
}

void DivisorLookup::sync(int i, const SyzPoly* s, std::int64_t sugar) {
    VELMORA_ASSERT(s != nullptr && s->poly != nullptr && s->poly->first != nullptr);
    const auto at = static_cast<std::size_t>(i);
    if (at < entries_.size() && entries_[at].syz == s && entries_[at].lead == s->poly->first) {
        // A new sugar changes no lead and no answer about one.
        entries_[at].sugar = sugar;
        return;
    }
    const std::int32_t* exps = s->poly->first->monom->exps;
    if (at < entries_.size()) {
        // Another polynomial with the same lead (a reduced tail) answers
        // every question as the old one did.
        const std::int32_t* old = leadExps_.data() + at * static_cast<std::size_t>(numVars_);
        // Only differing exponents call for a new generation; the same lead under a new polynomial
        // leaves every cached divisor answer valid.
        if (!std::equal(exps, exps + numVars_, old)) generation_ = newGeneration();
    }
    if (at >= entries_.size()) {
        entries_.resize(at + 1);
        masks_.resize(at + 1);
        leadExps_.resize((at + 1) * static_cast<std::size_t>(numVars_));
    }
    std::int64_t degree = 0;
    for (int v = 0; v < numVars_; ++v) degree += exps[v];
    // The entry always gets a fresh serial here, even when its lead is unchanged, because what is
    // cached from the old polynomial's other terms no longer applies.
    entries_[at] = {s, s->poly->first, nextSerial_++, Algebra::length(*s->poly), degree, sugar};
    masks_[at] = mask(exps);
    std::copy(exps, exps + numVars_, leadExps_.begin() + static_cast<std::ptrdiff_t>(at * numVars_));
}

void DivisorLookup::truncate(int size) {
    // A negative size counts as 0, and a size at or above the current one changes nothing, not
    // even the generation.
    const auto n = static_cast<std::size_t>(std::max(size, 0));
    if (n >= entries_.size()) return;
    generation_ = newGeneration();
    entries_.resize(n);
    masks_.resize(n);
    leadExps_.resize(n * static_cast<std::size_t>(numVars_));
}

void DivisorLookup::erase(int i) {
    const auto at = static_cast<std::size_t>(i);
    // An index out of range is ignored and leaves the generation as it is.
    if (i < 0 || at >= entries_.size()) return;
    generation_ = newGeneration();
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    masks_.erase(masks_.begin() + static_cast<std::ptrdiff_t>(at));
    const auto width = static_cast<std::ptrdiff_t>(numVars_);
    leadExps_.erase(leadExps_.begin() + static_cast<std::ptrdiff_t>(at) * width,
                    leadExps_.begin() + static_cast<std::ptrdiff_t>(at + 1) * width);
}

int DivisorLookup::firstDivisor(const std::int32_t* exps, std::uint64_t maskOfExps, int from) const {
    const std::size_t count = masks_.size();
    for (auto k = static_cast<std::size_t>(std::max(from, 0)); k < count; ++k) {
        // A bit set in the lead's mask but not in m's means some lead exponent is larger than m's,
        // so this lead cannot divide m.
        if ((masks_[k] & ~maskOfExps) != 0) continue;
        const std::int32_t* lead = leadExps_.data() + k * static_cast<std::size_t>(numVars_);
        bool divides = true;
        // The mask only rules entries out: exponents saturate at the field width, so a passing
        // mask still needs every exponent compared.
        for (int i = 0; i < numVars_ && divides; ++i) divides = lead[i] <= exps[i];
        if (divides) return static_cast<int>(k);
    }
    return -1;
}

// The exponents are compared directly, with no mask prefilter.
int DivisorLookup::firstDivisorPlain(const std::int32_t* exps, int from) const {
    const std::size_t count = entries_.size();
    for (auto k = static_cast<std::size_t>(std::max(from, 0)); k < count; ++k) {
        const std::int32_t* lead = leadExps_.data() + k * static_cast<std::size_t>(numVars_);
        bool divides = true;
        for (int i = 0; i < numVars_ && divides; ++i) divides = lead[i] <= exps[i];
        if (divides) return static_cast<int>(k);
    }
    return -1;
}

} // namespace velmora
