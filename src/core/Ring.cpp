/*
 * Implements the ring's term orders on plain exponent vectors, the exponent helpers and monomial
 * allocation from the ring's pool. The two-argument compare dispatches on the order kind; GLEX and
 * DEGREVLEX sum degrees and defer to the degree-taking overload, which in turn sends LEX,
 * ELIMINATE and PRODUCT back to the plain one, whose branches for those kinds never call back.
 * Monomials are blocks of the pool sized by monomBlockSize, pointed at their own exponents by
 * initMonom.
 */
#include "core/Ring.hpp"

#include "core/Assert.hpp"
#include "core/VelmoraError.hpp"

#include <cstring>

namespace velmora {

Ring::Ring(int numVars, std::vector<std::string> names, int orderKind, int orderCount, std::vector<int> blockSizes)
    : numVars_(numVars), varNames_(std::move(names)), orderKind_(orderKind), orderCount_(orderCount),
      monoms_(std::make_unique<FStash>(monomBlockSize(numVars))) {
    VELMORA_ASSERT(numVars >= 0 && numVars <= kMaxVars);
    VELMORA_ASSERT(static_cast<int>(varNames_.size()) == numVars);
    // Other order kinds keep no block sizes, so blockCount() is 0 for them.
    if (orderKind_ == OrderProduct) blockSizes_ = std::move(blockSizes);
}

Ring::~Ring() = default;

std::string Ring::orderName() const {
    switch (orderKind_) {
    case OrderLex: return "LEX";
    case OrderGlex: return "GLEX";
    case OrderEliminate: return "ELIMINATE";
    case OrderProduct: return "PRODUCT";
    default: return "DEGREVLEX";
    }
}

namespace {

// Only called once the values are known to differ, so 0 is never needed here.
inline int larger(std::int64_t a, std::int64_t b) { return a > b ? 1 : -1; }

inline std::int64_t degreeOver(const std::int32_t* e, int from, int to) {
    std::int64_t d = 0;
    for (int i = from; i < to; ++i) d += e[i];
    return d;
}

} // namespace

int Ring::compare(const Monom* a, const Monom* b) const {
    const std::int32_t* x = a->exps;
    const std::int32_t* y = b->exps;
    const int n = numVars_;
    switch (orderKind_) {
    case OrderLex:
        for (int i = 0; i < n; ++i)
            if (x[i] != y[i]) return larger(x[i], y[i]);
        return 0;
    case OrderGlex:
    case OrderDegRevLex: return compare(a, degreeOver(x, 0, n), b, degreeOver(y, 0, n));
    case OrderEliminate: {
        const int k = orderCount_;
        std::int64_t dx = degreeOver(x, 0, k), dy = degreeOver(y, 0, k);
        // ELIMINATE: degree of the first k variables, then those exponents lexicographically, then
        // the same for the rest.
        if (dx != dy) return larger(dx, dy);
        for (int i = 0; i < k; ++i)
            if (x[i] != y[i]) return larger(x[i], y[i]);
        dx = degreeOver(x, k, n);
        dy = degreeOver(y, k, n);
        if (dx != dy) return larger(dx, dy);
        for (int i = k; i < n; ++i)
            if (x[i] != y[i]) return larger(x[i], y[i]);
        return 0;
    }
    case OrderProduct: {
        int from = 0;
        for (int size : blockSizes_) {
            const int to = from + size;
            std::int64_t dx = degreeOver(x, from, to), dy = degreeOver(y, from, to);
            if (dx != dy) return larger(dx, dy);
            for (int i = to - 1; i >= from; --i)
                if (x[i] != y[i]) return x[i] < y[i] ? 1 : -1;
            from = to;
        }
        // Variables after the last block are never read, so unequal vectors that agree on the
        // blocks compare 0.
        return 0;
    }
    default: return compare(a, degreeOver(x, 0, n), b, degreeOver(y, 0, n));
    }
}

int Ring::compare(const Monom* a, std::int64_t degreeA, const Monom* b, std::int64_t degreeB) const {
    const std::int32_t* x = a->exps;
    const std::int32_t* y = b->exps;
    switch (orderKind_) {
    case OrderGlex:
        if (degreeA != degreeB) return larger(degreeA, degreeB);
        for (int i = 0; i < numVars_; ++i)
            if (x[i] != y[i]) return larger(x[i], y[i]);
        return 0;
    case OrderLex:
    case OrderEliminate:
    // The given degrees are ignored and the full comparison runs again.
    case OrderProduct: return compare(a, b);
    // DEGREVLEX, and any unlisted kind: degree first, then from the last variable the smaller
    // exponent wins.
    default:
        if (degreeA != degreeB) return larger(degreeA, degreeB);
        for (int i = numVars_ - 1; i >= 0; --i)
            if (x[i] != y[i]) return x[i] < y[i] ? 1 : -1;
        return 0;
    }
}

bool Ring::sameExponents(const Monom* a, const Monom* b) const {
    // Byte-wise equality of the numVars exponents; the exps pointers themselves are not compared.
    return std::memcmp(a->exps, b->exps, sizeof(std::int32_t) * static_cast<std::size_t>(numVars_)) == 0;
}

bool Ring::divides(const Monom* a, const Monom* b) const {
    for (int i = 0; i < numVars_; ++i)
        if (a->exps[i] > b->exps[i]) return false;
    return true;
}

std::int64_t Ring::degree(const Monom* m) const { return degreeOver(m->exps, 0, numVars_); }

Monom* Ring::newMonom() {
    Monom* m = initMonom(monoms_->alloc());
    // Pool blocks come with undefined contents, so every exponent is cleared.
    for (int i = 0; i < numVars_; ++i) m->exps[i] = 0;
    return m;
}

Monom* Ring::copyMonom(const Monom* src) {
    Monom* m = initMonom(monoms_->alloc());
    std::memcpy(m->exps, src->exps, sizeof(std::int32_t) * static_cast<std::size_t>(numVars_));
    return m;
}

// The block returns to the pool's free list; heap memory goes back only with the pool.
void Ring::freeMonom(Monom* m) { monoms_->free(m); }

// System error 0 marks it as the engine's own failure, not the system's.
void failExponentOverflow() { throw VelmoraError(kExponentOverflowText, {}, VelmoraError::Stream::Error, 0); }

} // namespace velmora
