#include "algebra/RelationTables.hpp"

#include "algebra/Algebra.hpp"
#include "algebra/PolyPtr.hpp"
#include "core/Assert.hpp"
#include "core/Ring.hpp"
#include "core/VelmoraError.hpp"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::size_t kTableEntries = static_cast<std::size_t>(RelationTables::kMaxExponent) *
                                      RelationTables::kMaxExponent * (RelationTables::kMaxExponent + 1);

} // namespace

RelationTables::RelationTables(const CoeffField& field, bool withShiftTable, std::string overflowText)
    : field_(field), overflowText_(std::move(overflowText)) {
    binomials_.assign(static_cast<std::size_t>(kMemoSize) * kMemoSize, -1);
    for (int a = 0; a < kMemoSize; ++a) {
        memo(binomials_, a, 0) = 1;
        memo(binomials_, a, a) = 1;
    }
    factorials_.assign(static_cast<std::size_t>(kMemoSize) * kMemoSize, -1);
    for (int n = 0; n < kMemoSize; ++n) memo(factorials_, n, 0) = 1;

    weyl_.assign(kTableEntries, 0);
    if (withShiftTable) shift_.assign(kTableEntries, 0);
    const std::int64_t p = field_.p();
    for (int k = 0; k < kMaxExponent; ++k)
        for (int j = 0; j < kMaxExponent; ++j)
            for (int l = 0; l <= k + 1; ++l) {
                if (l <= j + 1) {
                    const Coeff b = binom(k + 1, l);
                    Coeff f = factorial(j + 1, l);
                    field_.mul(&b, &f);
                    weyl_[index(k, j, l)] = f;
                }
                if (withShiftTable && l >= 1)
                    shift_[index(k, j, l)] =
                        static_cast<std::int32_t>(binom(k + 1, l) * std::int64_t{field_.power(j + 1, l)} % p);
            }
}

void RelationTables::checkArray(const std::vector<int>& array, int n, const std::string& owner) {
    bool fits = static_cast<int>(array.size()) == n;
    for (int v : array) fits = fits && v < n;
    if (!fits) fail(owner + ": relation array does not fit the ring");
}

std::int32_t RelationTables::factorial(int n, int i) {
    if (!(n >= i && i >= 0)) fail("factorial: n>=i>=0 expected");
    if (n >= kMemoSize) fail("factorial: n<=51 expected");
    std::int32_t& entry = memo(factorials_, n, i);
    if (entry != -1) return entry;
    entry = (n - i + 1) % field_.p();
    const Coeff below = factorial(n, i - 1);
    field_.mul(&below, &entry);
    return entry;
}

std::int32_t RelationTables::binom(int a, int b) {
    if (!(a >= b && b >= 0)) fail("binom: a>=b>=0 expected");
    if (a >= kMemoSize) fail("binom: a<=51 expected");
    std::int32_t& entry = memo(binomials_, a, b);
    if (entry != -1) return entry;
    entry = binom(a - 1, b);
    const Coeff other = binom(a - 1, b - 1);
    field_.add(&entry, &other, &entry);
    return entry;
}

void RelationTables::multiply(Algebra& A, const Term* t, Poly& P, const std::vector<int>& weylPartner,
                              const std::vector<int>* shiftPartner) const {
    const int n = A.ring().numVars();
    VELMORA_ASSERT(static_cast<int>(weylPartner.size()) == n);
    VELMORA_ASSERT(shiftPartner == nullptr || static_cast<int>(shiftPartner->size()) == n);
    // t may be a term of P itself: take its value before P changes.
    const Coeff gamma = *t->coeff;
    std::array<std::int32_t, Ring::kMaxVars> alpha{};
    for (int i = 0; i < n; ++i) alpha[static_cast<std::size_t>(i)] = t->monom->exps[i];

    // A zero factor gives the zero product; keeping P's terms with coefficient
    // 0 would break the polynomial invariant.
    if (gamma == 0) {
        A.clearPoly(P);
        return;
    }

    std::array<std::int32_t, Ring::kMaxVars> rest{};
    for (int i = 0; i < n; ++i) {
        const int e = alpha[static_cast<std::size_t>(i)];
        if (e == 0) continue;
        const int weyl = weylPartner[static_cast<std::size_t>(i)];
        const int shift = shiftPartner != nullptr ? (*shiftPartner)[static_cast<std::size_t>(i)] : -1;
        if (weyl >= 0) step(A, P, i, weyl, e, Step::Weyl);
        else if (shift >= 0) step(A, P, i, shift, e, Step::Shift);
        else rest[static_cast<std::size_t>(i)] = e;
    }

    // The commuting variables' sums are checked before any of them is made.
    std::array<std::int32_t, Ring::kMaxVars> highest{};
    for (const Term* s = P.first; s != nullptr; s = s->next)
        for (int i = 0; i < n; ++i)
            highest[static_cast<std::size_t>(i)] = std::max(highest[static_cast<std::size_t>(i)], s->monom->exps[i]);
    for (int i = 0; i < n; ++i) {
        std::int32_t sum;
        if (__builtin_add_overflow(highest[static_cast<std::size_t>(i)], rest[static_cast<std::size_t>(i)], &sum))
            failExponentOverflow();
    }

    const CoeffField& F = A.field();
    for (Term* s = P.first; s != nullptr; s = s->next) {
        F.mul(&gamma, s->coeff);
        std::int32_t* x = s->monom->exps;
        for (int i = 0; i < n; ++i) x[i] += rest[static_cast<std::size_t>(i)];
    }
}

void RelationTables::step(Algebra& A, Poly& P, int i, int r, int e, Step kind) const {
    // Only the terms that contain the partner need a table; check them all
    // before P changes, so that an exponent outside the tables fails cleanly.
    int maxF = 0;
    for (const Term* s = P.first; s != nullptr; s = s->next) {
        // x_i^e lands on every term (corrections get less than e): its sum
        // must fit before any term changes.
        std::int32_t sum;
        if (__builtin_add_overflow(s->monom->exps[i], e, &sum)) failExponentOverflow();
        const int f = s->monom->exps[r];
        if (f == 0) continue;
        if (e < 1 || e > kMaxExponent || f < 0 || f > kMaxExponent) fail(overflowText_);
        if (f > maxF) maxF = f;
    }

    // The j = 0 term of the sum: x_i^e moved past every term unchanged.
    const PolyPtr pc(A, A.copyPoly(P));
    for (Term* s = P.first; s != nullptr; s = s->next) s->monom->exps[i] += e;
    if (maxF == 0) return;

    const CoeffField& F = A.field();
    Ring& R = A.ring();
    const std::vector<std::int32_t>& table = kind == Step::Weyl ? weyl_ : shift_;
    VELMORA_ASSERT(!table.empty());
    // Weyl-type corrections vanish once j exceeds the partner's exponent.
    const int lastJ = kind == Step::Weyl && maxF < e ? maxF : e;
    const PolyPtr q = ownedPoly(A);
    for (int j = 1; j <= lastJ; ++j) {
        Term** tail = &q->first;
        for (const Term* s = pc->first; s != nullptr; s = s->next) {
            const int f = s->monom->exps[r];
            if (f == 0 || (kind == Step::Weyl && j > f)) continue;
            Coeff x = *s->coeff;
            const Coeff k = table[index(e - 1, f - 1, j)];
            F.mul(&k, &x);
            if (x == 0) continue;
            Monom* m = R.copyMonom(s->monom);
            if (kind == Step::Weyl) m->exps[r] -= j;
            m->exps[i] += e - j;
            Term* term = A.newTerm(A.field().newCoeff(x), m);
            *tail = term;
            tail = &term->next;
        }
        // Each correction lies below the main term it comes from and keeps the
        // order of Pc, so Q is already a sorted polynomial.
        if (q->first != nullptr) {
            A.addPoly(*q, P);
            A.clearPoly(*q);
        }
    }
}

} // namespace velmora
