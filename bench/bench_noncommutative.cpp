// Costs of the non-commutative algebras: building an algebra with its
// rewriting tables (done once per input file), and one product of a term with
// exponents near 10 by a 1,000-term polynomial.
#include "algebra/PBW_Algebra.hpp"
#include "algebra/WAlgebra.hpp"
#include "text/RelationLines.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace velmora;

namespace {

const std::vector<std::string> kNames = {"x", "y", "D", "S"};

// D acts on x and S on y, both Weyl-type.
std::unique_ptr<Algebra> makeWeyl() {
    std::vector<int> list = {2, 3, -1, -1};
    std::vector<int> partner = partnerArray(list);
    return std::make_unique<WAlgebra>(std::make_unique<Ring>(4, kNames, OrderDegRevLex, 0),
                                      std::make_unique<CoeffField>(32003), list, partner);
}

// D acts on x by a Weyl-type relation, S on y by a shift-type one.
std::unique_ptr<Algebra> makePBW() {
    std::vector<int> weyl = {2, -1, -1, -1}, shift = {-1, 3, -1, -1};
    std::vector<int> weylPartner = partnerArray(weyl), shiftPartner = partnerArray(shift);
    return std::make_unique<PBW_Algebra>(std::make_unique<Ring>(4, kNames, OrderDegRevLex, 0),
                                         std::make_unique<CoeffField>(32003), weyl, weylPartner, shift, shiftPartner);
}

// A polynomial of exactly `terms` distinct terms, exponents 0..9.
Poly* randomPoly(Algebra& A, std::mt19937& rng, int terms) {
    Poly* P = A.newPoly();
    std::uniform_int_distribution<int> e(0, 9);
    std::uniform_int_distribution<int> c(1, 32002);
    while (Algebra::length(*P) < terms) {
        Monom* m = A.ring().newMonom();
        for (int i = 0; i < 4; ++i) m->exps[i] = e(rng);
        A.insertTerm(A.newTerm(A.field().newCoeff(c(rng)), m), *P);
    }
    return P;
}

void BM_BuildWAlgebra(benchmark::State& state) {
    for (auto _ : state) {
        auto A = makeWeyl();
        benchmark::DoNotOptimize(A.get());
    }
}
BENCHMARK(BM_BuildWAlgebra)->Unit(benchmark::kMicrosecond);

void BM_BuildPBW_Algebra(benchmark::State& state) {
    for (auto _ : state) {
        auto A = makePBW();
        benchmark::DoNotOptimize(A.get());
    }
}
BENCHMARK(BM_BuildPBW_Algebra)->Unit(benchmark::kMicrosecond);

// termProduct = a copy of P, then mulTerm in place on the copy.
void runMulTerm(benchmark::State& state, Algebra& A) {
    std::mt19937 rng(42);
    Poly* P = randomPoly(A, rng, 1000);
    Monom* m = A.ring().newMonom();
    const int exps[4] = {9, 10, 10, 11};
    for (int i = 0; i < 4; ++i) m->exps[i] = exps[i];
    Term* t = A.newTerm(A.field().newCoeff(5), m);
    Poly* out = A.newPoly();
    for (auto _ : state) {
        A.termProduct(t, *P, *out);
        benchmark::DoNotOptimize(out->first);
    }
    state.counters["result_terms"] = Algebra::length(*out);
    A.deletePoly(out);
    A.freeTerm(t);
    A.deletePoly(P);
}

void BM_MulTermWeyl1000(benchmark::State& state) {
    auto A = makeWeyl();
    runMulTerm(state, *A);
}
BENCHMARK(BM_MulTermWeyl1000)->Unit(benchmark::kMicrosecond);

void BM_MulTermPBW1000(benchmark::State& state) {
    auto A = makePBW();
    runMulTerm(state, *A);
}
BENCHMARK(BM_MulTermPBW1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
