// Costs of the commutative arithmetic: the merge of two 10,000-term
// polynomials, mulTerm, one reduction step, and a term comparison.
#include "algebra/Algebra.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace velmora;

namespace {

// Six variables x0 to x5 under degree reverse lexicographic order, with coefficients taken by
// CoeffField from 32003; every benchmark builds its own algebra and frees it when the function
// ends.
std::unique_ptr<Algebra> makeAlgebra() {
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) names.push_back("x" + std::to_string(i));
    return std::make_unique<Algebra>(std::make_unique<Ring>(6, names, OrderDegRevLex, 0),
                                     std::make_unique<CoeffField>(32003));
}

// A polynomial of exactly `terms` distinct terms of degree up to 12.
Poly* randomPoly(Algebra& A, std::mt19937& rng, int terms) {
    Poly* P = A.newPoly();
    std::uniform_int_distribution<int> e(0, 6);
    // The range 1 to 32002 keeps every drawn coefficient nonzero modulo 32003.
    std::uniform_int_distribution<int> c(1, 32002);
    int made = 0;
    while (made < terms) {
        Monom* m = A.ring().newMonom();
        for (int i = 0; i < 6; ++i) m->exps[i] = e(rng);
        Poly single;
        single.first = A.newTerm(A.field().newCoeff(c(rng)), m);
        const int before = Algebra::length(*P);
        A.addPoly(single, *P);
        // single is a local Poly, so whatever it still holds after the add is released here,
        // before it leaves scope.
        A.clearPoly(single);
        // made always equals the length gained since the loop began. A draw whose monomial is
        // already in P adds nothing, or subtracts one if the term disappears, so the loop stops at
        // exactly `terms` terms.
        made += Algebra::length(*P) - before;
    }
    return P;
}

void BM_AddPoly10k(benchmark::State& state) {
    auto A = makeAlgebra();
    std::mt19937 rng(1);
    Poly* a = randomPoly(*A, rng, 10000);
    Poly* b = randomPoly(*A, rng, 10000);
    Poly* work = A->newPoly();
    for (auto _ : state) {
        // addPoly changes work in place, so work is reset to b outside the timed region; only the
        // merge is measured.
        state.PauseTiming();
        A->assignPoly(*work, *b);
        state.ResumeTiming();
        A->addPoly(*a, *work);
        benchmark::DoNotOptimize(work->first);
    }
    A->deletePoly(a);
    A->deletePoly(b);
    A->deletePoly(work);
}
BENCHMARK(BM_AddPoly10k)->Unit(benchmark::kMicrosecond);

void BM_MulTerm10k(benchmark::State& state) {
    auto A = makeAlgebra();
    std::mt19937 rng(2);
    Poly* a = randomPoly(*A, rng, 10000);
    Monom* m = A->ring().newMonom();
    m->exps[0] = 1;
    m->exps[3] = 2;
    Term* t = A->newTerm(A->field().newCoeff(7), m);
    Poly* work = A->copyPoly(*a);
    // work is never reset, so each iteration multiplies the product left by the one before.
    for (auto _ : state) {
        A->mulTerm(t, *work);
        benchmark::DoNotOptimize(work->first);
    }
    A->freeTerm(t);
    A->deletePoly(a);
    A->deletePoly(work);
}
BENCHMARK(BM_MulTerm10k)->Unit(benchmark::kMicrosecond);

void BM_ReduceStep(benchmark::State& state) {
    // One step of a 10,000-term polynomial by a 1,000-term one.
    auto A = makeAlgebra();
    std::mt19937 rng(3);
    Poly* b = randomPoly(*A, rng, 1000);
    Poly* a0 = randomPoly(*A, rng, 10000);
    // Make b's lead divide a's lead: multiply b by a's lead / gcd-free shift.
    Monom* shift = A->ring().newMonom();
    // Every term of a0 has exponents of at most 6, so degree at most 36. Every term of lead has
    // exponents of at least 7, so degree at least 42. Under DegRevLex the shifted copy of b
    // therefore outranks all of a0, and its lead, b's lead times shift, becomes a0's lead.
    for (int i = 0; i < 6; ++i) shift->exps[i] = 7;
    Term* t = A->newTerm(A->field().newCoeff(3), shift);
    Poly* lead = A->copyPoly(*b);
    A->mulTerm(t, *lead);
    A->addPoly(*lead, *a0);
    Poly* a = A->newPoly();
    for (auto _ : state) {
        state.PauseTiming();
        // reducePoly rewrites a, so a fresh copy of a0 is restored untimed before each step.
        A->assignPoly(*a, *a0);
        state.ResumeTiming();
        A->reducePoly(*a, *b);
        benchmark::DoNotOptimize(a->first);
    }
    A->freeTerm(t);
    for (Poly* P : {a, a0, b, lead}) A->deletePoly(P);
}
BENCHMARK(BM_ReduceStep)->Unit(benchmark::kMicrosecond);

void BM_Compare(benchmark::State& state) {
    auto A = makeAlgebra();
    Monom* x = A->ring().newMonom();
    Monom* y = A->ring().newMonom();
    for (int i = 0; i < 6; ++i) {
        // x = (0,1,2,3,4,5) and y = (5,4,3,2,1,0) both have degree 15, so the order cannot be
        // settled by total degree.
        x->exps[i] = i;
        y->exps[i] = 5 - i;
    }
    for (auto _ : state) benchmark::DoNotOptimize(A->ring().compare(x, y));
    A->ring().freeMonom(x);
    A->ring().freeMonom(y);
}
BENCHMARK(BM_Compare);

} // namespace

BENCHMARK_MAIN();
