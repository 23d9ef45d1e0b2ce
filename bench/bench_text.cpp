// Costs of the text and message forms on a polynomial of 100,000 distinct
// terms: reading a line in either form (terms in random order, so reading
// must sort rather than insert term by term), printing it, and writing and
// reading its message.
#include "algebra/Algebra.hpp"
#include "text/MessageCodec.hpp"
#include "text/PolyText.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace velmora;

namespace {

constexpr int kVars = 6;
constexpr int kTerms = 100000;

// Six variables x0..x5 under DEGREVLEX with coefficients mod 32003; each benchmark builds its own
// algebra.
std::unique_ptr<Algebra> makeAlgebra() {
    std::vector<std::string> names;
    for (int i = 0; i < kVars; ++i) names.push_back("x" + std::to_string(i));
    return std::make_unique<Algebra>(std::make_unique<Ring>(kVars, names, OrderDegRevLex, 0),
                                     std::make_unique<CoeffField>(32003));
}

struct Lines {
    std::string symbolic, dense;
};

// kTerms distinct monomials (exponents 0..9 in each variable, chosen without
// repetition) in random order, with coefficients 1..32002.
const Lines& lines() {
    // The static lambda runs on the first call, which each benchmark makes before its timed loop.
    static const Lines made = [] {
        std::mt19937 rng(12345);
        // Shuffled codes are distinct, so the first kTerms give distinct monomials in random
        // order.
        std::vector<int> codes(1000000);
        std::iota(codes.begin(), codes.end(), 0);
        std::shuffle(codes.begin(), codes.end(), rng);
        std::uniform_int_distribution<int> coeff(1, 32002);
        Lines l;
        l.dense = "{";
        for (int t = 0; t < kTerms; ++t) {
            int code = codes[static_cast<std::size_t>(t)];
            const int c = coeff(rng);
            // Symbolic terms leave out zero exponents. Example: code 305 with c = 7 gives digits
            // 5,0,3,0,0,0, so "7*x0^5*x2^3" and densely "({5,0,3,0,0,0},7)".
            l.symbolic += (t ? " + " : "") + std::to_string(c);
            l.dense += std::string(t ? "," : "") + "({";
            // Dividing by 10 at each step gives x0 the lowest digit.
            for (int i = 0; i < kVars; ++i, code /= 10) {
                if (code % 10) l.symbolic += "*x" + std::to_string(i) + "^" + std::to_string(code % 10);
                l.dense += (i ? "," : "") + std::to_string(code % 10);
            }
            l.dense += "}," + std::to_string(c) + ")";
        }
        l.dense += "}";
        return l;
    }();
    return made;
}

void BM_ReadPolySymbolic100k(benchmark::State& state) {
    auto A = makeAlgebra();
    const std::string& line = lines().symbolic;
    for (auto _ : state) {
        // Each iteration reads a new polynomial and deletes it, so memory does not grow from one
        // iteration to the next; DoNotOptimize keeps the read from being dropped.
        Poly* P = readPoly(*A, line);
        benchmark::DoNotOptimize(P->first);
        A->deletePoly(P);
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
}

void BM_ReadPolyDense100k(benchmark::State& state) {
    auto A = makeAlgebra();
    const std::string& line = lines().dense;
    for (auto _ : state) {
        Poly* P = readPolyDense(*A, line);
        benchmark::DoNotOptimize(P->first);
        A->deletePoly(P);
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
}

void BM_PrintPoly100k(benchmark::State& state) {
    auto A = makeAlgebra();
    // The polynomial is read once outside the loop, so only printing into a fresh string is timed.
    Poly* P = readPolyDense(*A, lines().dense);
    for (auto _ : state) {
        std::string out;
        benchmark::DoNotOptimize(printPoly(*A, out, *P));
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
    A->deletePoly(P);
}

void BM_PrintPolyDense100k(benchmark::State& state) {
    auto A = makeAlgebra();
    Poly* P = readPolyDense(*A, lines().dense);
    for (auto _ : state) {
        std::string out;
        benchmark::DoNotOptimize(printPolyDense(*A, out, *P));
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
    A->deletePoly(P);
}

// The polynomial as a line reads it: its blocks were taken in line order, so
// walking it in term order jumps around memory.
void BM_WriteSyzPoly100k(benchmark::State& state) {
    auto A = makeAlgebra();
    // A count of 0 gives no components; freeSyzPoly later deletes the wrapped polynomial too.
    SyzPoly* s = A->newSyzPoly(readPolyDense(*A, lines().dense), 0);
    for (auto _ : state) {
        ByteForm message;
        benchmark::DoNotOptimize(writeSyzPoly(*A, message, *s));
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
    A->freeSyzPoly(s);
}

// The polynomial as a message rebuilds it: blocks in term order.
void BM_WriteSyzPolyCompact100k(benchmark::State& state) {
    auto A = makeAlgebra();
    // The read-back copy s replaces the scattered one, which is freed before timing.
    SyzPoly* scattered = A->newSyzPoly(readPolyDense(*A, lines().dense), 0);
    ByteForm message;
    writeSyzPoly(*A, message, *scattered);
    A->freeSyzPoly(scattered);
    SyzPoly* s = readSyzPoly(*A, message);
    for (auto _ : state) {
        ByteForm out;
        benchmark::DoNotOptimize(writeSyzPoly(*A, out, *s));
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
    A->freeSyzPoly(s);
}

void BM_ReadSyzPoly100k(benchmark::State& state) {
    auto A = makeAlgebra();
    SyzPoly* s = A->newSyzPoly(readPolyDense(*A, lines().dense), 0);
    ByteForm message;
    // The message is written once, and each iteration decodes a full copy and frees it.
    writeSyzPoly(*A, message, *s);
    for (auto _ : state) {
        SyzPoly* copy = readSyzPoly(*A, message);
        benchmark::DoNotOptimize(copy->poly->first);
        A->freeSyzPoly(copy);
    }
    state.SetItemsProcessed(state.iterations() * kTerms);
    A->freeSyzPoly(s);
}

} // namespace

// Milliseconds, since every iteration handles 100,000 terms.
BENCHMARK(BM_ReadPolySymbolic100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPolyDense100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPoly100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPolyDense100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyzPoly100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyzPolyCompact100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSyzPoly100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
