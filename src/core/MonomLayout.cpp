/*
 * Works out, once per ring, which number each word of a row holds: a variable's exponent (possibly
 * stored as kTop minus it) or the degree of a range of variables, in the order the ring's compare
 * looks at them. encode and decode then walk that plan word by word, so no later step needs to
 * know the order kind.
 */
#include "core/MonomLayout.hpp"

#include <cassert>
#include <limits>

namespace velmora {

MonomLayout::MonomLayout(const Ring& ring) : numVars_(ring.numVars()) {
    const int n = numVars_;
    // A degree word is never reversed, since under every order here the greater partial degree
    // wins.
    auto degreeWord = [this](int from, int to) {
        varOfWord_.push_back(-1);
        reversed_.push_back(false);
        degreeFrom_.push_back(from);
        degreeTo_.push_back(to);
    };
    // Exponent words keep an empty degree range [0, 0); only varOfWord_ and reversed_ matter for
    // them.
    auto exponentWord = [this](int var, bool smallerWins) {
        varOfWord_.push_back(var);
        reversed_.push_back(smallerWins);
        degreeFrom_.push_back(0);
        degreeTo_.push_back(0);
    };
    switch (ring.orderKind()) {
    case OrderLex:
        for (int i = 0; i < n; ++i) exponentWord(i, false);
        break;
    case OrderGlex:
        degreeWord(0, n);
        for (int i = 0; i < n; ++i) exponentWord(i, false);
        break;
    case OrderEliminate: {
        // With n = 3 and k = 1 the row is five words: degree of x0, x0, degree of x1..x2, x1, x2.
        const int k = ring.orderCount();
        degreeWord(0, k);
        for (int i = 0; i < k; ++i) exponentWord(i, false);
        degreeWord(k, n);
        for (int i = k; i < n; ++i) exponentWord(i, false);
        break;
    }
    case OrderProduct: {
        int from = 0;
        for (int size : ring.blockSizes()) {
            const int to = from + size;
            degreeWord(from, to);
            // Within a block the last variable comes first and the smaller exponent wins, so
            // storing kTop - e lets the plain greater-word compare agree with Ring::compare.
            for (int i = to - 1; i >= from; --i) exponentWord(i, true);
            from = to;
        }
        // Variables after the last block take no part in the order.
        total_ = from == n;
        break;
    }
    default:
        // DEGREVLEX and any other kind: exponents (2, 1) give the row [3, kTop - 1, kTop - 2].
        degreeWord(0, n);
        for (int i = n - 1; i >= 0; --i) exponentWord(i, true);
        break;
    }
}

bool MonomLayout::encode(const std::int32_t* exps, Word* row) const {
    const int w = words();
    for (int k = 0; k < w; ++k) {
        const int var = varOfWord_[static_cast<std::size_t>(k)];
        if (var >= 0) {
            // Rejected before the cast, which would otherwise wrap a negative exponent into a huge
            // unsigned word.
            if (exps[var] < 0) return false;
            const auto e = static_cast<Word>(exps[var]);
            row[k] = reversed_[static_cast<std::size_t>(k)] ? kTop - e : e;
            continue;
        }
        // Summed in 64 bits: 30 exponents just below 2^31 would wrap a 32-bit sum.
        std::int64_t d = 0;
        for (int i = degreeFrom_[static_cast<std::size_t>(k)]; i < degreeTo_[static_cast<std::size_t>(k)]; ++i) {
            if (exps[i] < 0) return false;
            d += exps[i];
        }
        // Keeps bit 31 clear in every stored word, which the overflow check on row sums relies on.
        if (d > std::numeric_limits<std::int32_t>::max()) return false;
        row[k] = static_cast<Word>(d);
    }
    return true;
}

void MonomLayout::decode(const Word* row, std::int32_t* exps) const {
    // Variables no word covers (a PRODUCT order's leftovers) read as 0; such
    // layouts are not total and the fast core does not use them.
    if (!total_)
        for (int i = 0; i < numVars_; ++i) exps[i] = 0;
    const int w = words();
    for (int k = 0; k < w; ++k) {
        const int var = varOfWord_[static_cast<std::size_t>(k)];
        // Degree words are skipped; in a total layout every variable has its own exponent word, so
        // every entry of exps is written.
        if (var >= 0)
            exps[var] = static_cast<std::int32_t>(reversed_[static_cast<std::size_t>(k)] ? kTop - row[k] : row[k]);
    }
}

} // namespace velmora
