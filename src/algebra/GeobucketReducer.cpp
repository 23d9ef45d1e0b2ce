#include "algebra/GeobucketReducer.hpp"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>

namespace velmora {

namespace {

// Terms a bucket of level k holds before it is merged into the next one.
std::size_t capacity(std::size_t k) { return std::size_t{16} << (2 * k); }

} // namespace

GeobucketReducer::GeobucketReducer(Algebra& algebra)
    : algebra_(algebra), layout_(algebra.ring()), classic_(algebra),
      p_(static_cast<std::uint32_t>(algebra.field().p())), stride_(layout_.words() + 1),
      lead_(static_cast<std::size_t>(stride_)), multiplier_(static_cast<std::size_t>(layout_.words())),
      exps_(static_cast<std::size_t>(algebra.ring().numVars())) {}

bool GeobucketReducer::toRows(const Poly& P, std::vector<Word>& out) const {
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(stride_));
        out[at] = static_cast<Word>(*t->coeff);
        if (!layout_.encode(t->monom->exps, out.data() + at + 1)) return false;
    }
    return true;
}

const GeobucketReducer::Cached& GeobucketReducer::cached(const DivisorLookup& basis, int k) {
    if (cache_.size() < static_cast<std::size_t>(basis.size())) cache_.resize(static_cast<std::size_t>(basis.size()));
    Cached& c = cache_[static_cast<std::size_t>(k)];
    if (c.serial != basis.serial(k)) {
        c.rows.clear();
        c.usable = toRows(*basis.element(k).poly, c.rows);
        c.serial = basis.serial(k);
    }
    return c;
}

void GeobucketReducer::merge(const Word* a, std::size_t na, const Word* b, std::size_t nb,
                             std::vector<Word>& out) const {
    const std::size_t s = static_cast<std::size_t>(stride_);
    out.resize((na + nb) * s);
    Word* o = out.data();
    const Word* aEnd = a + na * s;
    const Word* bEnd = b + nb * s;
    while (a != aEnd && b != bEnd) {
        const int c = layout_.compare(a + 1, b + 1);
        if (c > 0) {
            std::copy(a, a + s, o);
            o += s;
            a += s;
        } else if (c < 0) {
            std::copy(b, b + s, o);
            o += s;
            b += s;
        } else {
            Word sum = a[0] + b[0];
            if (sum >= p_) sum -= p_;
            if (sum != 0) {
                o[0] = sum;
                std::copy(a + 1, a + s, o + 1);
                o += s;
            }
            a += s;
            b += s;
        }
    }
    o = std::copy(a, aEnd, o);
    o = std::copy(b, bEnd, o);
    out.resize(static_cast<std::size_t>(o - out.data()));
}

void GeobucketReducer::addRows(const Word* rows, std::size_t count) {
    if (count == 0) return;
    std::size_t k = 0;
    while (capacity(k) < count) ++k;
    if (buckets_.size() <= k) buckets_.resize(k + 1);
    Bucket* b = &buckets_[k];
    merge(rows, count, b->rows.data() + b->head, b->terms(stride_), merged_);
    b->rows.swap(merged_);
    b->head = 0;
    while (b->terms(stride_) > capacity(k)) {
        if (buckets_.size() <= k + 1) buckets_.resize(k + 2);
        b = &buckets_[k];
        Bucket& next = buckets_[k + 1];
        merge(b->rows.data() + b->head, b->terms(stride_), next.rows.data() + next.head, next.terms(stride_), merged_);
        next.rows.swap(merged_);
        next.head = 0;
        b->clear();
        ++k;
        b = &buckets_[k];
    }
}

bool GeobucketReducer::popLead() {
    const std::size_t s = static_cast<std::size_t>(stride_);
    for (;;) {
        Bucket* best = nullptr;
        for (Bucket& b : buckets_) {
            if (b.empty()) continue;
            if (best == nullptr || layout_.compare(b.rows.data() + b.head + 1, best->rows.data() + best->head + 1) > 0)
                best = &b;
        }
        if (best == nullptr) return false;
        std::copy_n(best->rows.data() + best->head, s, lead_.data());
        best->head += s;
        std::uint64_t sum = lead_[0];
        for (Bucket& b : buckets_) {
            if (b.empty() || !layout_.equal(b.rows.data() + b.head + 1, lead_.data() + 1)) continue;
            sum += b.rows[b.head];
            b.head += s;
        }
        sum %= p_;
        if (sum != 0) {
            lead_[0] = static_cast<Word>(sum);
            return true;
        }
    }
}

void GeobucketReducer::writeBack(Poly& P, bool withLead) {
    assert(P.first == nullptr);
    const std::size_t s = static_cast<std::size_t>(stride_);
    // Gather everything into one sorted array, smallest buckets first.
    std::vector<Word> all;
    for (Bucket& b : buckets_) {
        if (b.empty()) continue;
        merge(all.data(), all.size() / s, b.rows.data() + b.head, b.terms(stride_), merged_);
        all.swap(merged_);
        b.clear();
    }
    Ring& ring = algebra_.ring();
    CoeffField& field = algebra_.field();
    Term** tail = &P.first;
    auto append = [&](const Word* row) {
        Monom* m = ring.newMonom();
        layout_.decode(row + 1, m->exps);
        Term* t = algebra_.newTerm(field.newCoeff(row[0]), m);
        *tail = t;
        tail = &t->next;
    };
    if (withLead) append(lead_.data());
    for (std::size_t at = 0; at < all.size(); at += s) append(all.data() + at);
}

bool GeobucketReducer::commutativeProduct(const Cached& g, Word c, const Word* m) {
    const std::size_t s = static_cast<std::size_t>(stride_);
    const std::size_t w = s - 1;
    const std::size_t n = g.rows.size() / s;
    scratch_.resize((n - 1) * s);
    Word* o = scratch_.data();
    Word high = 0;
    for (const Word* r = g.rows.data() + s; r != g.rows.data() + n * s; r += s, o += s) {
        o[0] = static_cast<Word>(std::uint64_t{c} * r[0] % p_);
        for (std::size_t i = 0; i < w; ++i) {
            o[i + 1] = m[i] + r[i + 1];
            high |= o[i + 1];
        }
    }
    // Every word is below 2^31, so a sum that does not fit shows in bit 31.
    return (high & MonomLayout::kOverflowBit) == 0;
}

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
    const std::size_t s = static_cast<std::size_t>(stride_);
    assert(!scratch_.empty() && layout_.equal(scratch_.data() + 1, lead_.data() + 1));
    scratch_.erase(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(s));
    return true;
}

int GeobucketReducer::topReduce(SyzPoly& p, const DivisorLookup& basis) {
    if (p.count > 0 || !layout_.total()) return classic_.topReduce(p, basis);
    for (Bucket& b : buckets_) b.clear();
    scratch_.clear();
    if (!toRows(*p.poly, scratch_)) return classic_.topReduce(p, basis);
    algebra_.clearPoly(*p.poly);
    addRows(scratch_.data(), scratch_.size() / static_cast<std::size_t>(stride_));

    const bool commutative = algebra_.kind() == KindCommutative;
    const CoeffField& field = algebra_.field();
    const std::size_t w = static_cast<std::size_t>(layout_.words());
    int steps = 0;
    while (popLead()) {
        layout_.decode(lead_.data() + 1, exps_.data());
        const int k = basis.firstDivisor(exps_.data());
        if (k < 0) {
            writeBack(*p.poly, true);
            return steps;
        }
        const SyzPoly& g = basis.element(k);
        // gamma = -lc(p) / lc(g), as Algebra::reduce forms it.
        const Coeff lc = static_cast<Coeff>(lead_[0]);
        Coeff gamma = 0;
        field.div(&lc, g.poly->first->coeff, &gamma);
        field.neg(&gamma);

        bool fits;
        if (commutative) {
            const Cached& rows = cached(basis, k);
            fits = rows.usable;
            if (fits) {
                for (std::size_t i = 0; i < w; ++i) multiplier_[i] = lead_[i + 1] - rows.rows[i + 1];
                fits = commutativeProduct(rows, static_cast<Word>(gamma), multiplier_.data());
            }
        } else {
            try {
                fits = algebraProduct(g, static_cast<Word>(gamma), exps_.data());
            } catch (...) {
                writeBack(*p.poly, true);
                throw;
            }
        }
        if (!fits) {
            // Back to the linked form at this very step; the classic step
            // makes the product or reports the overflow.
            writeBack(*p.poly, true);
            return steps + classic_.topReduce(p, basis);
        }
        addRows(scratch_.data(), scratch_.size() / static_cast<std::size_t>(stride_));
        ++steps;
    }
    writeBack(*p.poly, false);
    return steps;
}

} // namespace velmora
