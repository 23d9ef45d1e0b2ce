/*
 * Reduces a polynomial against a basis held in geobuckets of packed rows, each row a coefficient
 * word followed by the monomial's layout words, so that most reduction work merges sorted arrays
 * instead of linking terms. finish loads p into buckets and runs runSteps over this reducer; its
 * popLead, divisor, keep and step act on the held lead row lead_, and writeBack turns what is left
 * back into a linked polynomial. In the commutative algebra a step scales and shifts cached rows
 * of the basis element; otherwise the algebra's mulTerm forms the product, which is then converted
 * to rows. When a monomial does not fit the layout, step returns false or finish hands p to
 * classic_, which carries on with linked terms.
 */
#include "algebra/GeobucketReducer.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/Assert.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace velmora {

namespace {

using Word = GeobucketReducer::Word;

// Terms a bucket of level k holds before it is merged into the next one.
std::size_t capacity(std::size_t k) { return std::size_t{16} << (2 * k); }

// a * b mod p for a, b < p < 2^31: the quotient estimated in double precision
// is off by at most one, which the remainder's range check repairs.
inline Word mulMod(Word a, Word b, Word p, double inverseP) {
    const std::uint64_t x = std::uint64_t{a} * b;
    const auto q = static_cast<std::uint64_t>(static_cast<double>(a) * static_cast<double>(b) * inverseP);
    // The truncated quotient may be one too large or too small; an unsigned wrap then shows up as
    // a negative r, so r lies in -p..2p-1 and one correction brings it into 0..p-1.
    auto r = static_cast<std::int64_t>(x - q * p);
    if (r < 0) r += p;
    else if (r >= static_cast<std::int64_t>(p)) r -= p;
    return static_cast<Word>(r);
}

// W > 0: rows of W layout words known at compile time, so that comparing and
// copying unroll; W == 0: the count is read at run time.
template <int W>
inline int compareRows(const Word* a, const Word* b, std::size_t w) {
    // The first unequal layout word decides which row is greater.
    const std::size_t n = W > 0 ? static_cast<std::size_t>(W) : w;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

template <int W>
inline void copyRow(Word* out, const Word* row, std::size_t w) {
    // The extra word is the coefficient at the front of the row.
    const std::size_t n = (W > 0 ? static_cast<std::size_t>(W) : w) + 1;
    for (std::size_t i = 0; i < n; ++i) out[i] = row[i];
}

// Merges two row arrays, each sorted with the greatest row first, into out and returns the number
// of words written. out needs room for na + nb rows.
template <int W>
std::size_t mergeRows(const Word* a, std::size_t na, const Word* b, std::size_t nb, Word* out, std::size_t w, Word p) {
    const std::size_t s = (W > 0 ? static_cast<std::size_t>(W) : w) + 1;
    Word* o = out;
    const Word* aEnd = a + na * s;
    const Word* bEnd = b + nb * s;
    while (a != aEnd && b != bEnd) {
        const int c = compareRows<W>(a + 1, b + 1, w);
        if (c > 0) {
            copyRow<W>(o, a, w);
            o += s;
            a += s;
        } else if (c < 0) {
            copyRow<W>(o, b, w);
            o += s;
            b += s;
        } else {
            // Equal monomials add their coefficients, both below p, so a single subtraction is
            // enough; a sum of 0, e.g. 3 + 4 with p = 7, drops the term entirely.
            Word sum = a[0] + b[0];
            if (sum >= p) sum -= p;
            if (sum != 0) {
                copyRow<W>(o, a, w);
                o[0] = sum;
                o += s;
            }
            a += s;
            b += s;
        }
    }
    // At most one of the two inputs still has rows left, and they are all smaller than any already
    // written.
    for (; a != aEnd; a += s, o += s) copyRow<W>(o, a, w);
    for (; b != bEnd; b += s, o += s) copyRow<W>(o, b, w);
    return static_cast<std::size_t>(o - out);
}

// c * m * (rows of g), m given as row(lead) - row(lead of g); returns the OR
// of every word written, whose bit 31 tells a product that does not fit.
template <int W>
Word productRows(const Word* g, std::size_t rows, Word c, const Word* m, Word* out, std::size_t w, Word p,
                 double inverseP) {
    const std::size_t n = W > 0 ? static_cast<std::size_t>(W) : w;
    const std::size_t s = n + 1;
    Word high = 0;
    for (std::size_t r = 0; r < rows; ++r, g += s, out += s) {
        out[0] = mulMod(c, g[0], p, inverseP);
        for (std::size_t i = 0; i < n; ++i) {
            // The row of the shifted monomial is found by adding layout words, with no exponents
            // decoded.
            out[i + 1] = m[i] + g[i + 1];
            high |= out[i + 1];
        }
    }
    return high;
}

} // namespace

// The merge and product kernels chosen for this layout's word count.
struct GeobucketReducer::Kernels {
    std::size_t (*merge)(const Word*, std::size_t, const Word*, std::size_t, Word*, std::size_t, Word);
    Word (*product)(const Word*, std::size_t, Word, const Word*, Word*, std::size_t, Word, double);
};

namespace {

template <int W>
constexpr GeobucketReducer::Kernels kernelsFor{&mergeRows<W>, &productRows<W>};

const GeobucketReducer::Kernels* chooseKernels(std::size_t words) {
    static constexpr const GeobucketReducer::Kernels* fixed[] = {
        &kernelsFor<0>,  &kernelsFor<1>,  &kernelsFor<2>,  &kernelsFor<3>,  &kernelsFor<4>,  &kernelsFor<5>,
        &kernelsFor<6>,  &kernelsFor<7>,  &kernelsFor<8>,  &kernelsFor<9>,  &kernelsFor<10>, &kernelsFor<11>,
        &kernelsFor<12>, &kernelsFor<13>, &kernelsFor<14>, &kernelsFor<15>, &kernelsFor<16>,
    };
    // Word counts 1 to 16 get unrolled kernels; larger counts use the run-time loop of W = 0.
    return words < std::size(fixed) ? fixed[words] : &kernelsFor<0>;
}

} // namespace

Word* GeobucketReducer::RowBuffer::reserve(std::size_t n, std::size_t keep) {
    // The buffer grows to at least 1.5 times its capacity, and only the first keep words are
    // copied, so a caller that needs no old contents pays no copy.
    if (n > capacity_) {
        const std::size_t grown = std::max(n, capacity_ + capacity_ / 2);
        std::unique_ptr<Word[]> fresh(new Word[grown]);
        if (keep > 0) std::memcpy(fresh.get(), data_.get(), keep * sizeof(Word));
        data_.swap(fresh);
        capacity_ = grown;
    }
    return data_.get();
}

// stride_ is one coefficient word plus the layout words; lead_ holds one row, and exps_ holds one
// decoded exponent vector.
GeobucketReducer::GeobucketReducer(Algebra& algebra)
    : algebra_(algebra), layout_(algebra.ring()), classic_(algebra),
      kernels_(chooseKernels(static_cast<std::size_t>(layout_.words()))),
      p_(static_cast<std::uint32_t>(algebra.field().p())), inverseP_(1.0 / algebra.field().p()),
      words_(static_cast<std::size_t>(layout_.words())), stride_(words_ + 1), lead_(stride_), multiplier_(words_),
      exps_(static_cast<std::size_t>(algebra.ring().numVars())) {}

// Appends one row per term in P's order. On the first monomial the layout cannot encode it returns
// false, leaving a partly written row in out.
bool GeobucketReducer::toRows(const Poly& P, std::vector<Word>& out) const {
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        const std::size_t at = out.size();
        out.resize(at + stride_);
        out[at] = static_cast<Word>(*t->coeff);
        if (!layout_.encode(t->monom->exps, out.data() + at + 1)) return false;
    }
    return true;
}

const GeobucketReducer::Cached& GeobucketReducer::cached(const DivisorLookup& basis, int k) {
    Cached& c = cacheSlot(cache_, basis, k);
    // The entry's serial is compared so the rows are rebuilt only when the entry refers to another
    // polynomial. inverse is the inverse of g's leading coefficient, which step needs.
    if (c.serial != basis.serial(k)) {
        const Poly& g = *basis.element(k).poly;
        c.rows.clear();
        c.usable = toRows(g, c.rows);
        c.inverse = static_cast<Word>(algebra_.field().inverse(g.first->coeff));
        c.serial = basis.serial(k);
    }
    return c;
}

void GeobucketReducer::addRows(const Word* rows, std::size_t count) {
    if (count == 0) return;
    // The smallest level whose capacity holds count rows is chosen: for 100 rows the capacities
    // 16, 64 and 256 give level 2.
    std::size_t k = 0;
    while (capacity(k) < count) ++k;
    if (buckets_.size() <= k) buckets_.resize(k + 1);
    // merged_ is the spare array: each merge writes into it and then trades
    // places with the bucket it fills, so the spare holds dead rows only.
    {
        Bucket& b = buckets_[k];
        Word* out = merged_.reserve((count + termsOf(b)) * stride_);
        merged_.setSize(kernels_->merge(rows, count, b.rows.data() + b.head, termsOf(b), out, words_, p_));
        b.rows.swap(merged_);
        b.head = 0;
    }
    // A bucket over capacity is merged whole into the next level and emptied, and this carries on
    // up the levels until each fits.
    while (termsOf(buckets_[k]) > capacity(k)) {
        if (buckets_.size() <= k + 1) buckets_.resize(k + 2);
        Bucket& full = buckets_[k];
        Bucket& next = buckets_[k + 1];
        const std::size_t a = termsOf(full), b = termsOf(next);
        Word* out = merged_.reserve((a + b) * stride_);
        merged_.setSize(
            kernels_->merge(full.rows.data() + full.head, a, next.rows.data() + next.head, b, out, words_, p_));
        next.rows.swap(merged_);
        next.head = 0;
        full.clear();
        ++k;
    }
}

bool GeobucketReducer::popLeadRow() {
    // The greatest lead among bucket heads wins; its row is copied to lead_ and consumed by
    // advancing head.
    for (;;) {
        Bucket* best = nullptr;
        for (Bucket& b : buckets_) {
            if (b.empty()) continue;
            if (best == nullptr || layout_.compare(b.rows.data() + b.head + 1, best->rows.data() + best->head + 1) > 0)
                best = &b;
        }
        if (best == nullptr) return false;
        std::copy(best->rows.data() + best->head, best->rows.data() + best->head + stride_, lead_.data());
        best->head += stride_;
        std::uint64_t sum = lead_[0];
        // Equal monomials at the heads of other buckets are consumed as well and added in, so the
        // lead appears only once.
        for (Bucket& b : buckets_) {
            if (b.empty() || !layout_.equal(b.rows.data() + b.head + 1, lead_.data() + 1)) continue;
            sum += b.rows.data()[b.head];
            b.head += stride_;
        }
        sum %= p_;
        // If the sum cancels, e.g. 3 and 4 with p = 7, every copy is gone and the search starts
        // over; it returns false only when every bucket is empty.
        if (sum != 0) {
            lead_[0] = static_cast<Word>(sum);
            return true;
        }
    }
}

void GeobucketReducer::writeBack(Poly& P, bool withLead) {
    // P must be empty, since its terms are rebuilt from the buckets alone.
    VELMORA_ASSERT(P.first == nullptr);
    // Everything into one sorted array, smallest buckets first.
    gathered_.setSize(0);
    for (Bucket& b : buckets_) {
        if (b.empty()) continue;
        const std::size_t have = gathered_.size() / stride_;
        Word* out = merged_.reserve((have + termsOf(b)) * stride_);
        merged_.setSize(kernels_->merge(gathered_.data(), have, b.rows.data() + b.head, termsOf(b), out, words_, p_));
        gathered_.swap(merged_);
        b.clear();
    }
    Term** tail = &P.first;
    auto append = [&](const Word* row) {
        Term* t = termOf(row);
        *tail = t;
        tail = &t->next;
    };
    // A held lead is greater than every remaining row, because equal rows were consumed with it,
    // so putting it first keeps P sorted.
    if (withLead) append(lead_.data());
    holding_ = false;
    for (std::size_t at = 0; at < gathered_.size(); at += stride_) append(gathered_.data() + at);
    VELMORA_ASSERT(algebra_.isCanonical(P));
}

// Forms gamma * (lead / lead(g)) * g through the algebra's mulTerm, so non-commutative products
// are correct. The term and the product are released on every exit, including exceptions and the
// false return.
bool GeobucketReducer::algebraProduct(const SyzPoly& g, Word c, const std::int32_t* leadExps) {
    Ring& ring = algebra_.ring();
    const int n = ring.numVars();
    const std::int32_t* b = g.poly->first->monom->exps;
    Monom* q = ring.newMonom();
    for (int i = 0; i < n; ++i) q->exps[i] = leadExps[i] - b[i];
    Term* t = algebra_.newTerm(algebra_.field().newCoeff(c), q);
    std::unique_ptr<Term, std::function<void(Term*)>> term(t, [this](Term* x) { algebra_.freeTerm(x); });
    std::unique_ptr<Poly, std::function<void(Poly*)>> product(algebra_.copyPoly(*g.poly),
                                                              [this](Poly* x) { algebra_.deletePoly(x); });
    algebra_.mulTerm(t, *product);
    scratch_.clear();
    if (!toRows(*product, scratch_)) return false;
    // The product's lead is the lead being cancelled: it is left out.
    VELMORA_ASSERT(!scratch_.empty() && layout_.equal(scratch_.data() + 1, lead_.data() + 1));
    // Only g's remaining terms are added to the buckets, since the cancelled lead would just meet
    // its negative.
    scratch_.erase(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(stride_));
    return true;
}

Term* GeobucketReducer::termOf(const Word* row) {
    Monom* m = algebra_.ring().newMonom();
    layout_.decode(row + 1, m->exps);
    // row[0] is already below p, so newCoeff keeps it unchanged.
    return algebra_.newTerm(algebra_.field().newCoeff(row[0]), m);
}

bool GeobucketReducer::popLead(Lead&) {
    // The lead is kept in lead_ rather than in the Lead argument; holding_ records that it has not
    // yet been placed anywhere.
    holding_ = popLeadRow();
    return holding_;
}

int GeobucketReducer::divisor(const Lead&, const DivisorLookup& basis, bool& fits) {
    // exps_ keeps the decoded lead for degree and for the non-commutative step.
    layout_.decode(lead_.data() + 1, exps_.data());
    fits = true;
    return basis.firstDivisor(exps_.data());
}

std::int64_t GeobucketReducer::degree(const Lead&) const {
    std::int64_t d = 0;
    for (const std::int32_t e : exps_) d += e;
    return d;
}

void GeobucketReducer::keep(const Lead&, ReductionState& at) {
    // The lead is final: it moves into the state's finished terms and is no longer held.
    at.appendDone(termOf(lead_.data()));
    holding_ = false;
}

bool GeobucketReducer::step(const Lead&, int k, const DivisorLookup& basis) {
    bool fits;
    if (algebra_.kind() == KindCommutative) {
        const Cached& g = cached(basis, k);
        fits = g.usable;
        if (fits) {
            // gamma = -lc(p) / lc(g), as Algebra::reduce forms it.
            const Word quotient = mulMod(lead_[0], g.inverse, p_, inverseP_);
            const Word gamma = p_ - quotient;
            for (std::size_t i = 0; i < words_; ++i) multiplier_[i] = lead_[i + 1] - g.rows[i + 1];
            // Only g's tail is multiplied: rows from the second onward. A one-term g adds nothing.
            const std::size_t tail = g.rows.size() / stride_ - 1;
            scratch_.resize(tail * stride_);
            const Word high = kernels_->product(g.rows.data() + stride_, tail, gamma, multiplier_.data(),
                                                scratch_.data(), words_, p_, inverseP_);
            // Every word is below 2^31 unless the product does not fit.
            fits = (high & MonomLayout::kOverflowBit) == 0;
        }
    } else {
        const SyzPoly& g = basis.element(k);
        const Coeff lc = static_cast<Coeff>(lead_[0]);
        Coeff gamma = 0;
        algebra_.field().div(&lc, g.poly->first->coeff, &gamma);
        algebra_.field().neg(&gamma);
        fits = algebraProduct(g, static_cast<Word>(gamma), exps_.data());
    }
    // Otherwise the classic step makes the product or reports the overflow.
    if (!fits) return false;
    addRows(scratch_.data(), scratch_.size() / stride_);
    holding_ = false;
    return true;
}

int GeobucketReducer::finish(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how, ReductionState& state) {
    // Polynomials with companion polynomials, and layouts where total() is false, are reduced on
    // linked terms from the start.
    if (p.count > 0 || !layout_.total()) return classic_.finish(p, basis, how, state);
    for (Bucket& b : buckets_) b.clear();
    scratch_.clear();
    if (!toRows(*p.poly, scratch_)) return classic_.finish(p, basis, how, state);
    // From here on p's terms live only in the buckets until writeBack rebuilds them.
    algebra_.clearPoly(*p.poly);
    addRows(scratch_.data(), scratch_.size() / stride_);
    holding_ = false;
    LoopEnd end;
    try {
        end = runSteps(*this, basis, how, state);
    } catch (...) {
        // On an exception the buckets are still written back, so p holds every remaining term
        // before the error is passed on.
        writeBack(*p.poly, holding_);
        throw;
    }
    writeBack(*p.poly, holding_);
    // Handover continues in classic_ on the written-back polynomial, with the same state.
    if (end == LoopEnd::Handover) return classic_.finish(p, basis, how, state);
    return state.steps;
}

int GeobucketReducer::reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) {
    ReductionState state;
    try {
        // With a tail reduction that keeps the lead, the lead is set aside in the state before
        // reduction starts.
        if (how.tail && how.keepLead && !p.poly->isZero()) state.keepFirst(*p.poly);
        finish(p, basis, how, state);
    } catch (...) {
        // The state's finished terms are put back into p even when an exception escapes.
        state.finishInto(*p.poly);
        throw;
    }
    state.finishInto(*p.poly);
    return state.steps;
}

int GeobucketReducer::reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                                  std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) {
    // Term-word input is reduced by the shared linked-term routine, not in buckets.
    return reduceTermsLinked(algebra_, words, count, out, outCount, basis, how);
}

} // namespace velmora
